// What a key types in an xkbcommon keymap, shared by the X11 and Wayland keyboard layouts.
#pragma once

#include <xkbcommon/xkbcommon.h>

#include <cstdint>
#include <optional>
#include <string>

namespace ravelstash {

// The text the key at a stored virtual key code types in `state` (a keymap with only the
// current group set); absent for codes without a key, keys that type nothing, dead keys and
// control characters, whose "text" is no key name.
std::optional<std::string> xkbKeyText(xkb_state* state, std::uint16_t virtualCode);

// The name of the key's symbol in `state` ("v", "F5", "space"), as key bindings name keys;
// absent for codes without a key and keys without a symbol.
std::optional<std::string> xkbKeyName(xkb_state* state, std::uint16_t virtualCode);

}  // namespace ravelstash
