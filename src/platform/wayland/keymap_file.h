// The keymap text a compositor hands a client in wl_keyboard's keymap event, read with care.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace ravelstash {

struct KeymapFile {
  std::optional<std::string> text;  // without the terminating NUL
  std::string error;                // why there is none, for the log
};

// Reads the keymap of a keymap event; `fd` stays open. None, with the reason, for a format other
// than xkb v1, a size beyond reason, a file shorter than its stated size, or one that cannot be
// mapped.
KeymapFile readKeymapFile(std::uint32_t format, int fd, std::uint32_t size);

}  // namespace ravelstash
