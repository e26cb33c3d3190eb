#include "platform/xkb/xkb_key_text.h"

#include "platform/xkb/evdev_key_table.h"

namespace ravelstash {
namespace {

// xkbcommon's keycodes, like X's, are evdev codes moved up by 8, a convention older than evdev.
constexpr std::uint16_t kEvdevOffset = 8;

// C0 and C1 controls and DEL: what Return, Tab, Backspace or Escape "type" is no key name.
bool hasControlCharacter(const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == 0x7f) return true;
    // U+0080 to U+009F are C2 80 to C2 9F in UTF-8.
    if (byte == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9f) {
      return true;
    }
  }
  return false;
}

// The keymap's code of the key at a stored virtual code; absent where the keymap has none.
std::optional<xkb_keycode_t> keymapCode(xkb_state* state, std::uint16_t virtualCode) {
  const std::optional<std::uint16_t> evdev = evdevFromVirtual(virtualCode);
  if (!evdev || state == nullptr) return std::nullopt;
  xkb_keymap* keymap = xkb_state_get_keymap(state);
  const xkb_keycode_t keycode = *evdev + kEvdevOffset;
  if (keycode < xkb_keymap_min_keycode(keymap) || keycode > xkb_keymap_max_keycode(keymap)) {
    return std::nullopt;
  }
  return keycode;
}

}  // namespace

std::optional<std::string> xkbKeyName(xkb_state* state, std::uint16_t virtualCode) {
  const auto keycode = keymapCode(state, virtualCode);
  if (!keycode) return std::nullopt;
  const xkb_keysym_t symbol = xkb_state_key_get_one_sym(state, *keycode);
  if (symbol == XKB_KEY_NoSymbol) return std::nullopt;
  char name[64];
  const int size = xkb_keysym_get_name(symbol, name, sizeof name);
  if (size <= 0 || static_cast<std::size_t>(size) >= sizeof name) return std::nullopt;
  return std::string(name, static_cast<std::size_t>(size));
}

std::optional<std::string> xkbKeyText(xkb_state* state, std::uint16_t virtualCode) {
  const auto found = keymapCode(state, virtualCode);
  if (!found) return std::nullopt;
  const xkb_keycode_t keycode = *found;
  const int size = xkb_state_key_get_utf8(state, keycode, nullptr, 0);
  if (size <= 0) return std::nullopt;  // no symbol, or a dead key, which has no text of its own
  std::string text(static_cast<std::size_t>(size) + 1, '\0');
  xkb_state_key_get_utf8(state, keycode, text.data(), text.size());
  text.resize(static_cast<std::size_t>(size));
  if (hasControlCharacter(text)) return std::nullopt;
  return text;
}

}  // namespace ravelstash
