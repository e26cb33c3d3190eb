#include "platform/wayland/keymap_file.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <cerrno>
#include <cstring>

namespace ravelstash {
namespace {

// Compiled keymaps are tens of kilobytes; a compositor announcing more is not believed.
constexpr std::uint32_t kMaxKeymapBytes = 1 << 20;

}  // namespace

KeymapFile readKeymapFile(std::uint32_t format, int fd, std::uint32_t size) {
  if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1)
    return {std::nullopt, "a keymap in an unknown format (" + std::to_string(format) + ")"};
  if (size == 0 || size > kMaxKeymapBytes)
    return {std::nullopt, "a keymap of " + std::to_string(size) + " bytes"};
  // Reading a mapping past the end of its file is a bus error, not an error code.
  struct stat file {};
  if (fstat(fd, &file) != 0 || file.st_size < static_cast<off_t>(size)) {
    return {std::nullopt,
            "a keymap file shorter than its stated " + std::to_string(size) + " bytes"};
  }
  // Private: from version 7 on, the compositor may share one read-only file with every client.
  void* mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  if (mapped == MAP_FAILED)
    return {std::nullopt, std::string("a keymap that cannot be mapped: ") + std::strerror(errno)};
  const char* bytes = static_cast<const char*>(mapped);
  // The size counts a terminating NUL; a keymap without one ends at the size anyway.
  std::string text(bytes, strnlen(bytes, size));
  munmap(mapped, size);
  return {std::move(text), {}};
}

bool hasControlKey(xkb_keymap* keymap) {
  const xkb_keycode_t last = xkb_keymap_max_keycode(keymap);
  for (xkb_keycode_t key = xkb_keymap_min_keycode(keymap); key <= last; ++key) {
    for (xkb_layout_index_t layout = 0; layout < xkb_keymap_num_layouts_for_key(keymap, key);
         ++layout) {
      for (xkb_level_index_t level = 0; level < xkb_keymap_num_levels_for_key(keymap, key, layout);
           ++level) {
        const xkb_keysym_t* syms = nullptr;
        const int count = xkb_keymap_key_get_syms_by_level(keymap, key, layout, level, &syms);
        for (int i = 0; i < count; ++i) {
          if (syms[i] == XKB_KEY_Control_L || syms[i] == XKB_KEY_Control_R) return true;
        }
      }
    }
  }
  return false;
}

}  // namespace ravelstash
