#include "platform/x11/x11_input_synthesizer.h"

#include <xcb/xtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <vector>

#include "platform/log.h"
#include "platform/x11/modifier_masks.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/xcb_ptr.h"
#include "platform/xkb/evdev_key_table.h"

namespace ravelstash {
namespace {

constexpr Logger kLogger{"paste"};

// X keycodes are evdev codes moved up by 8, a convention older than evdev.
constexpr std::uint16_t kEvdevOffset = 8;

// Rows of the core modifier map, in the protocol's order.
enum ModifierRow : std::size_t {
  kShiftRow,
  kLockRow,
  kControlRow,
  kMod1Row,
  kMod2Row,
  kMod3Row,
  kMod4Row,
  kMod5Row,
  kRowCount
};

struct ModifierKeys {
  XcbPtr<xcb_get_modifier_mapping_reply_t> reply;

  std::span<const xcb_keycode_t> row(std::size_t index) const {
    const std::size_t width = reply->keycodes_per_modifier;
    return std::span(xcb_get_modifier_mapping_keycodes(reply.get()) + index * width, width);
  }
  // The first key the map gives a modifier: the left one on stock keymaps.
  std::optional<xcb_keycode_t> keyOf(std::size_t index) const {
    for (const xcb_keycode_t key : row(index)) {
      if (key != 0) return key;
    }
    return std::nullopt;
  }
};

void fakeKey(xcb_connection_t* connection, std::uint8_t type, xcb_keycode_t key) {
  // Time 0 is "now"; device 0 is XTest's own keyboard.
  xcb_test_fake_input(connection, type, key, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
}

}  // namespace

X11InputSynthesizer::X11InputSynthesizer(X11Connection& connection) : connection_(connection) {
  const xcb_query_extension_reply_t* xtest =
      xcb_get_extension_data(connection_.get(), &xcb_test_id);
  hasXTest_ = xtest != nullptr && xtest->present;
  connection_.processEvents();
}

bool X11InputSynthesizer::isTrusted() { return hasXTest_ && !connection_.failed(); }

std::uint32_t X11InputSynthesizer::currentModifierFlags() {
  xcb_connection_t* c = connection_.get();
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  XcbPtr<xcb_query_pointer_reply_t> pointer{
      xcb_query_pointer_reply(c, xcb_query_pointer(c, root), nullptr)};
  connection_.processEvents();
  return pointer ? modifier_masks::toFlags(pointer->mask) : 0;
}

bool X11InputSynthesizer::postKeyStroke(std::uint16_t keyCode, std::uint32_t modifierFlags) {
  if (!isTrusted()) return false;
  xcb_connection_t* c = connection_.get();
  const xcb_setup_t* setup = xcb_get_setup(c);
  const std::optional<std::uint16_t> evdev = evdevFromVirtual(keyCode);
  if (!evdev || *evdev + kEvdevOffset < setup->min_keycode ||
      *evdev + kEvdevOffset > setup->max_keycode) {
    return false;
  }
  const auto key = static_cast<xcb_keycode_t>(*evdev + kEvdevOffset);

  const xcb_get_modifier_mapping_cookie_t mappingCookie = xcb_get_modifier_mapping(c);
  const xcb_query_keymap_cookie_t keymapCookie = xcb_query_keymap(c);
  ModifierKeys modifiers{XcbPtr<xcb_get_modifier_mapping_reply_t>{
      xcb_get_modifier_mapping_reply(c, mappingCookie, nullptr)}};
  XcbPtr<xcb_query_keymap_reply_t> down{xcb_query_keymap_reply(c, keymapCookie, nullptr)};
  connection_.processEvents();
  if (!modifiers.reply || !down) return false;

  const std::uint16_t wanted = modifier_masks::fromFlags(modifierFlags);
  struct Role {
    std::uint16_t mask;
    ModifierRow row;
  };
  constexpr std::array kRoles = {
      Role{XCB_MOD_MASK_CONTROL, kControlRow}, Role{XCB_MOD_MASK_SHIFT, kShiftRow},
      Role{XCB_MOD_MASK_1, kMod1Row}, Role{modifier_masks::kSuperMask, kMod4Row}};
  std::vector<xcb_keycode_t> press;
  for (const Role& role : kRoles) {
    if (!(wanted & role.mask)) continue;
    const std::optional<xcb_keycode_t> modifierKey = modifiers.keyOf(role.row);
    if (!modifierKey) {
      kLogger.error("The keyboard map has no key for a modifier of the paste keystroke");
      return false;
    }
    press.push_back(*modifierKey);
  }

  // Held modifiers would be merged into the state the target sees, so they are let go first.
  // Releasing a lock key does not toggle its lock.
  std::vector<xcb_keycode_t> held;
  for (std::size_t row = 0; row < kRowCount; ++row) {
    for (const xcb_keycode_t k : modifiers.row(row)) {
      const bool isDown = k != 0 && (down->keys[k / 8] & (1u << (k % 8)));
      if (isDown && std::ranges::find(held, k) == held.end()) held.push_back(k);
    }
  }
  for (const xcb_keycode_t k : held) fakeKey(c, XCB_KEY_RELEASE, k);
  for (const xcb_keycode_t k : press) fakeKey(c, XCB_KEY_PRESS, k);
  fakeKey(c, XCB_KEY_PRESS, key);
  fakeKey(c, XCB_KEY_RELEASE, key);
  for (auto k = press.rbegin(); k != press.rend(); ++k) fakeKey(c, XCB_KEY_RELEASE, *k);
  // The round trip returns once the server has handled every event before it.
  connection_.sync();
  connection_.processEvents();
  return !connection_.failed();
}

}  // namespace ravelstash
