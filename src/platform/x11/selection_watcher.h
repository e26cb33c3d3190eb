// SelectionWatcher: counts changes of one selection's owner (CLIPBOARD or PRIMARY), as XFixes
// reports them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/x11/x11_event_handler.h"

namespace ravelstash {

class X11Connection;

class SelectionWatcher : public X11EventHandler {
 public:
  // Without XFixes on the server, changes are found by asking for the owner: see
  // `reportsChanges`. Null only when the connection fails. `selection` 0: CLIPBOARD.
  static std::unique_ptr<SelectionWatcher> create(X11Connection& connection,
                                                  xcb_atom_t selection = XCB_ATOM_NONE);
  ~SelectionWatcher() override;
  SelectionWatcher(const SelectionWatcher&) = delete;
  SelectionWatcher& operator=(const SelectionWatcher&) = delete;

  // One more for every notification handled so far: a new owner, also this program or the
  // same owner again, and an owner that went away (an empty clipboard). Without XFixes, one
  // more for every other owner found when asked, at the cost of a round trip: the same owner
  // copying again goes unseen.
  std::int64_t changeCount();

  // The owner the last counted change named: None when the owner went.
  xcb_window_t lastOwner() const { return lastOwner_; }

  // Whether change `change` was the owner going away (its window destroyed, its client gone)
  // rather than a new owner or an owner that cleared the clipboard on purpose.
  bool ownerLeftAt(std::int64_t change) const { return change == leftAt_; }

  // Whether the server reports changes as they happen (XFixes); else they are only found when
  // `changeCount` is asked, and `onChange` is never called.
  bool reportsChanges() const { return firstEvent_.has_value(); }

  // Called after each counted change, from inside the connection's event handling.
  std::function<void()> onChange;

  void handleEvent(const xcb_generic_event_t& event) override;

 private:
  bool windowExists(xcb_window_t window);

  SelectionWatcher(X11Connection& connection, xcb_atom_t selection,
                   std::optional<std::uint8_t> firstEvent);

  X11Connection& connection_;
  xcb_atom_t selection_;
  std::optional<std::uint8_t> firstEvent_;
  std::int64_t changeCount_ = 0;
  xcb_window_t lastOwner_ = XCB_WINDOW_NONE;
  std::int64_t leftAt_ = -1;
  bool polled_ = false;
};

}  // namespace ravelstash
