/*
 * Registers a global shortcut with the X server as a set of passive key grabs, one per combination
 * of lock modifiers, and ties them to a movable owner that releases them when destroyed. Either
 * all variants are granted or none is kept; a bit mask records which ones to release.
 */
#include "platform/x11/key_grab.h"

#include <array>
#include <utility>

#include "platform/x11/modifier_masks.h"
#include "platform/x11/xcb_ptr.h"

namespace ravelstash {
namespace {

// A passive grab matches the modifier state exactly, so each lock the user may have on needs its
// own grab for the shortcut to work with it on.
constexpr std::array<std::uint16_t, 4> kLockVariants = {
    0, XCB_MOD_MASK_LOCK, modifier_masks::kNumLockMask,
    XCB_MOD_MASK_LOCK | modifier_masks::kNumLockMask};

// Bit i of `variants` stands for kLockVariants[i]: a value of 5 (binary 0101) releases the grabs
// without locks and with Num Lock alone.
void ungrab(xcb_connection_t* connection, xcb_window_t root, xcb_keycode_t keycode,
            std::uint16_t modifiers, std::uint8_t variants) {
  for (std::size_t i = 0; i < kLockVariants.size(); ++i) {
    if (variants & (1u << i)) {
      xcb_ungrab_key(connection, keycode, root, modifiers | kLockVariants[i]);
    }
  }
  xcb_flush(connection);
}

}  // namespace

std::variant<KeyGrab, std::uint8_t> KeyGrab::grab(xcb_connection_t* connection, xcb_window_t root,
                                                  xcb_keycode_t keycode, std::uint16_t modifiers) {
  std::array<xcb_void_cookie_t, kLockVariants.size()> cookies;
  // All requests are sent before any is checked, so the server's answers are not waited for one at
  // a time.
  for (std::size_t i = 0; i < kLockVariants.size(); ++i) {
    // Asynchronous both ways: the grab must not freeze the keyboard or the pointer.
    cookies[i] = xcb_grab_key_checked(connection, 0, root, modifiers | kLockVariants[i], keycode,
                                      XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
  }
  std::uint8_t granted = 0;
  std::uint8_t refusal = 0;
  for (std::size_t i = 0; i < cookies.size(); ++i) {
    if (XcbPtr<xcb_generic_error_t> error{xcb_request_check(connection, cookies[i])}) {
      // Keeps the first error code, such as BadAccess (10) when another client already grabbed the
      // combination.
      if (refusal == 0) refusal = error->error_code;
    } else {
      granted |= static_cast<std::uint8_t>(1u << i);
    }
  }
  // One refusal undoes the rest: if only the Num Lock variant fails, granted is 11 (binary 1011)
  // and those three are released.
  if (refusal != 0) {
    ungrab(connection, root, keycode, modifiers, granted);
    return refusal;
  }
  return KeyGrab(connection, root, keycode, modifiers, granted);
}

KeyGrab::KeyGrab(xcb_connection_t* connection, xcb_window_t root, xcb_keycode_t keycode,
                 std::uint16_t modifiers, std::uint8_t grabbedVariants)
    : connection_(connection),
      root_(root),
      keycode_(keycode),
      modifiers_(modifiers),
      grabbedVariants_(grabbedVariants) {}

KeyGrab::~KeyGrab() { release(); }

// Leaves the source with no connection and no variants, so its destructor releases nothing.
KeyGrab::KeyGrab(KeyGrab&& other) noexcept
    : connection_(std::exchange(other.connection_, nullptr)),
      root_(other.root_),
      keycode_(other.keycode_),
      modifiers_(other.modifiers_),
      grabbedVariants_(std::exchange(other.grabbedVariants_, 0)) {}

KeyGrab& KeyGrab::operator=(KeyGrab&& other) noexcept {
  if (this != &other) {
    // Gives up the grab held so far, whose details are about to be overwritten.
    release();
    connection_ = std::exchange(other.connection_, nullptr);
    root_ = other.root_;
    keycode_ = other.keycode_;
    modifiers_ = other.modifiers_;
    grabbedVariants_ = std::exchange(other.grabbedVariants_, 0);
  }
  return *this;
}

void KeyGrab::release() {
  if (connection_ != nullptr && grabbedVariants_ != 0) {
    ungrab(connection_, root_, keycode_, modifiers_, grabbedVariants_);
  }
  // Clearing both makes a second call do nothing.
  connection_ = nullptr;
  grabbedVariants_ = 0;
}

}  // namespace ravelstash
