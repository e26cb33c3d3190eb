// X11KeyboardLayout: what the keys type in the X server's current keymap and group.
#pragma once

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/keyboard_layout.h"
#include "platform/x11/x11_event_handler.h"
#include "platform/xkb/xkb_ptr.h"

namespace ravelstash {

class X11Connection;

// Learns of layout changes from XKB events on the connection: the program's event loop calls
// `connection.processEvents()` whenever `connection.fileDescriptor()` is readable. What an event
// announced, a new keymap or another group, is read from the server on the next translation.
// The connection must outlive the layout.
class X11KeyboardLayout : public KeyboardLayout, public X11EventHandler {
 public:
  // Without the XKB extension every translation is absent; the reason is logged.
  explicit X11KeyboardLayout(X11Connection& connection);
  ~X11KeyboardLayout() override;
  X11KeyboardLayout(const X11KeyboardLayout&) = delete;
  X11KeyboardLayout& operator=(const X11KeyboardLayout&) = delete;

  // The text of the key in the current group with no modifier; absent for keys that type
  // nothing, dead keys, control characters and codes without a key.
  std::optional<std::string> translate(std::uint16_t keyCode) override;

  void handleEvent(const xcb_generic_event_t& event) override;

 private:
  // Reads what events announced as changed since it was last read; whether a keymap is at hand.
  bool refresh();

  X11Connection& connection_;
  bool ready_ = false;  // XKB is there and our events are selected
  std::uint8_t firstEvent_ = 0;
  std::int32_t deviceId_ = -1;
  XkbContextPtr context_;
  XkbKeymapPtr keymap_;
  XkbStatePtr groupOnly_;  // the keymap with the current group and nothing else set
  // The server announced a change we have not read yet.
  bool keymapStale_ = true;
  bool groupStale_ = true;
  bool failureLogged_ = false;  // one line per failure, not one per key asked about
};

}  // namespace ravelstash
