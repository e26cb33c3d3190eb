// PanelWatcher: the user at the keyboard, watching for the panel.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "program/logged_program.h"
#include "x_connection.h"

namespace ravelstash::bench {

inline constexpr xcb_keysym_t kControlL = 0xffe3;
inline constexpr xcb_keysym_t kSuperL = 0xffeb;
inline constexpr xcb_keysym_t kV = 0x0076;
inline constexpr xcb_keysym_t kEscape = 0xff1b;

// The panel is mapped when the top-level window holding it is: the root reports
// (SubstructureNotify) the MapNotify of each of its children, openbox's frames or unmanaged
// windows, and the one whose tree holds a window of WM_CLASS "ravelstash" named "Clipboard
// History" is the panel, shown from that moment.
class PanelWatcher {
 public:
  // Throws when the server gives no keyboard mapping.
  explicit PanelWatcher(const std::string& display);

  // Drops what the server reported so far, so that a wait afterwards sees only what follows.
  void discardEvents();

  // Presses the keys together and releases them; the moment the request left.
  Clock::time_point press(const std::vector<xcb_keysym_t>& keys);

  // When the panel's top-level window was mapped; absent when it was not in time.
  std::optional<Clock::time_point> waitForMapped(Clock::duration timeout);

  // When the top-level window last seen mapped went away; absent when it did not in time.
  std::optional<Clock::time_point> waitForUnmapped(Clock::duration timeout);

 private:
  std::optional<Clock::time_point> waitFor(
      Clock::duration timeout, const std::function<bool(std::uint8_t, xcb_window_t)>& wanted);
  void fake(std::uint8_t type, xcb_keysym_t key);
  bool holdsPanel(xcb_window_t window);

  XConnection x_;
  xcb_atom_t wmName_;
  std::map<xcb_keysym_t, xcb_keycode_t> keycodes_;
  xcb_window_t shown_ = XCB_WINDOW_NONE;
};

}  // namespace ravelstash::bench
