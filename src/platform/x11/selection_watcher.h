// SelectionWatcher: counts changes of the CLIPBOARD owner, as XFixes reports them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/x11/x11_event_handler.h"

namespace ravelstash {

class X11Connection;

class SelectionWatcher : public X11EventHandler {
 public:
  // Null when the server lacks XFixes, without which changes cannot be seen.
  static std::unique_ptr<SelectionWatcher> create(X11Connection& connection);
  ~SelectionWatcher() override;
  SelectionWatcher(const SelectionWatcher&) = delete;
  SelectionWatcher& operator=(const SelectionWatcher&) = delete;

  // One more for every notification handled so far: a new owner, also this program or the
  // same owner again, and an owner that went away (an empty clipboard).
  std::int64_t changeCount() const { return changeCount_; }

  // The owner the last counted change named: None when the owner went.
  xcb_window_t lastOwner() const { return lastOwner_; }

  // Called after each counted change, from inside the connection's event handling.
  std::function<void()> onChange;

  void handleEvent(const xcb_generic_event_t& event) override;

 private:
  SelectionWatcher(X11Connection& connection, std::uint8_t firstEvent);

  X11Connection& connection_;
  std::uint8_t firstEvent_;
  std::int64_t changeCount_ = 0;
  xcb_window_t lastOwner_ = XCB_WINDOW_NONE;
};

}  // namespace ravelstash
