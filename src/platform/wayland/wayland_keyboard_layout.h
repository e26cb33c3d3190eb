// WaylandKeyboardLayout: what the keys type in the keymap the compositor gives the seat's
// keyboard.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/keyboard_layout.h"
#include "platform/xkb/xkb_ptr.h"

struct wl_keyboard;

namespace ravelstash {

class WaylandConnection;

// Follows the keymap events of the seat's keyboard, taking one when the seat gains a keyboard;
// they arrive through the connection's event handling (the program's event loop calls
// `processEvents` on it). The compositor tells the group only to the client whose window has
// the keyboard, which this connection never has: translations use the group the compositor last
// told it, the first until then. The connection must outlive the layout.
class WaylandKeyboardLayout : public KeyboardLayout {
 public:
  explicit WaylandKeyboardLayout(WaylandConnection& connection);
  ~WaylandKeyboardLayout() override;
  WaylandKeyboardLayout(const WaylandKeyboardLayout&) = delete;
  WaylandKeyboardLayout& operator=(const WaylandKeyboardLayout&) = delete;

  // Absent, besides for keys that type nothing, until the compositor has sent a keymap.
  std::optional<std::string> translate(std::uint16_t keyCode) override;
  // The key's symbol's name ("v", "F5"), as compositors' key bindings name it.
  std::optional<std::string> keyName(std::uint16_t keyCode);

 private:
  void seatCapabilitiesChanged(std::uint32_t capabilities);
  void keymapReceived(std::uint32_t format, int fd, std::uint32_t size);
  void groupChanged(std::uint32_t group);
  void releaseKeyboard();

  WaylandConnection& connection_;
  wl_keyboard* keyboard_ = nullptr;
  XkbContextPtr context_;
  XkbStatePtr groupOnly_;  // the keymap with the current group and nothing else set
  // A digest of the text it was compiled from: sway sends the keymap again whenever another
  // keyboard types, the program's own virtual keyboard included. The text itself is not kept.
  std::size_t keymapDigest_ = 0;
  std::uint32_t group_ = 0;
  bool missingLogged_ = false;  // one line for a seat without a keyboard, not one per key
};

}  // namespace ravelstash
