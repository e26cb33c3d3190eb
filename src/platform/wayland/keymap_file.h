// The keymap text a compositor hands a client in wl_keyboard's keymap event, read with care.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct xkb_keymap;

namespace ravelstash {

struct KeymapFile {
  std::optional<std::string> text;  // without the terminating NUL
  std::string error;                // why there is none, for the log
};

// Reads the keymap of a keymap event; `fd` stays open. None, with the reason, for a format other
// than xkb v1, a size beyond reason, a file shorter than its stated size, or one that cannot be
// mapped.
KeymapFile readKeymapFile(std::uint32_t format, int fd, std::uint32_t size);

// Whether the keymap has a key that types Ctrl, as every keyboard a person types on has. A
// program that types text through a virtual keyboard of its own (wtype, on-screen keyboards)
// gives it a keymap of only the keys it types, and the seat hands that to every client while it
// types: such a keymap says nothing about the user's keyboard, and has no V key to paste with.
bool hasControlKey(xkb_keymap* keymap);

}  // namespace ravelstash
