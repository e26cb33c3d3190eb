// KeyGrab: one key combination grabbed on the root window, whatever the lock keys, until destroyed.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <variant>

namespace ravelstash {

class KeyGrab {
 public:
  // Grabs `keycode` with exactly `modifiers` under each combination of Caps Lock and Num Lock.
  // On the first refused variant none stays grabbed and the X error code is returned (10,
  // BadAccess, when another client holds the combination).
  static std::variant<KeyGrab, std::uint8_t> grab(xcb_connection_t* connection, xcb_window_t root,
                                                  xcb_keycode_t keycode, std::uint16_t modifiers);

  ~KeyGrab();
  KeyGrab(KeyGrab&& other) noexcept;
  KeyGrab& operator=(KeyGrab&& other) noexcept;
  KeyGrab(const KeyGrab&) = delete;
  KeyGrab& operator=(const KeyGrab&) = delete;

  xcb_keycode_t keycode() const { return keycode_; }
  std::uint16_t modifiers() const { return modifiers_; }

 private:
  KeyGrab(xcb_connection_t* connection, xcb_window_t root, xcb_keycode_t keycode,
          std::uint16_t modifiers, std::uint8_t grabbedVariants);
  void release();

  xcb_connection_t* connection_ = nullptr;
  xcb_window_t root_ = XCB_WINDOW_NONE;
  xcb_keycode_t keycode_ = 0;
  std::uint16_t modifiers_ = 0;
  std::uint8_t grabbedVariants_ = 0;  // one bit per lock variant held
};

}  // namespace ravelstash
