// RawRequestor: a bare xcb client that asks for CLIPBOARD exactly as a test needs, odd or not.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ravelstash {
class X11Pasteboard;
}

namespace ravelstash::testing {

class RawRequestor {
 public:
  struct Property {
    xcb_atom_t type;
    std::uint8_t format;
    std::string bytes;
  };

  // Its own connection to $DISPLAY and window; every wait keeps `serving` answering requests.
  explicit RawRequestor(X11Pasteboard& serving);
  ~RawRequestor();
  RawRequestor(const RawRequestor&) = delete;
  RawRequestor& operator=(const RawRequestor&) = delete;

  xcb_atom_t atom(const std::string& name);
  std::vector<xcb_atom_t> atoms(const std::vector<std::string>& names);
  xcb_window_t clipboardOwner();
  xcb_window_t ownerOf(xcb_atom_t selection);

  void setProperty(xcb_atom_t property, xcb_atom_t type, std::uint8_t format,
                   const std::string& bytes);
  void setAtoms(xcb_atom_t property, xcb_atom_t type, const std::vector<xcb_atom_t>& atoms);
  // The property of our window, deleted once read when `remove` is set; absent when missing.
  std::optional<Property> property(xcb_atom_t property, bool remove = false);

  // Asks for CLIPBOARD as `target` into `property`: the property the owner's answer names
  // (None: refused), or absent when no answer came.
  std::optional<xcb_atom_t> convert(xcb_atom_t target, xcb_atom_t property,
                                    xcb_timestamp_t time = XCB_CURRENT_TIME);
  // The same for another selection.
  std::optional<xcb_atom_t> convertSelection(xcb_atom_t selection, xcb_atom_t target,
                                             xcb_atom_t property);
  // Sends a SelectionRequest straight to `owner`, as if it still owned CLIPBOARD.
  std::optional<xcb_atom_t> requestFrom(xcb_window_t owner, xcb_atom_t target, xcb_atom_t property);
  // Waits until `property` of our window gets a new value.
  bool waitForNewValue(xcb_atom_t property);
  // Deletes `property` and destroys our window in one go, as a requestor that quits mid-INCR.
  void deleteAndVanish(xcb_atom_t property);

  // Runs on every turn of a wait, beside the serving pasteboard's events.
  std::function<void()> whileWaiting;

 private:
  std::optional<xcb_atom_t> awaitNotify(xcb_atom_t target);
  bool waitFor(const std::function<bool(const xcb_generic_event_t&)>& wanted);

  X11Pasteboard& serving_;
  xcb_connection_t* connection_;
  xcb_window_t window_;
  xcb_atom_t clipboard_;
};

}  // namespace ravelstash::testing
