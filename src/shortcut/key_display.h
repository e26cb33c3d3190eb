// KeyDisplay: names of keys and shortcuts, and the conversions between key-event modifier
// flags, stored modifier masks and the keys of the current layout.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "settings/hotkey.h"

namespace ravelstash {

class KeyboardLayout;

class KeyDisplay {
 public:
  // How modifiers and special keys are named: as symbols (⌃⌥⇧⌘, ↩) or as Linux desktops name
  // them in words ("Ctrl+Super+V", "Return").
  enum class Glyphs { symbols, words };
  // What this build shows.
  static constexpr Glyphs kPlatformGlyphs = Glyphs::words;

  KeyDisplay() = delete;

  // The stored modifier mask of key-event modifier flags; Caps Lock, Fn and the rest are
  // ignored.
  static std::uint32_t carbonModifiers(std::uint32_t modifierFlags);

  // The display name of one key: a fixed name for special keys, else what the key types on
  // the current layout in upper case, else "Key " and the code.
  static std::string keyName(std::uint32_t keyCode, KeyboardLayout& layout,
                             Glyphs glyphs = kPlatformGlyphs);

  // The modifiers of a stored mask as shown before a key name ("⌃⌘" or "Ctrl+Super+").
  static std::string modifierPrefix(std::uint32_t carbonModifiers, Glyphs glyphs = kPlatformGlyphs);

  static std::string shortcutDescription(const Hotkey& hotkey, KeyboardLayout& layout,
                                         Glyphs glyphs = kPlatformGlyphs);

  // The first key code from 0 to 127 that types `characters` (compared lower-cased) on the
  // current layout.
  static std::optional<std::uint16_t> keyCode(std::string_view forCharacters,
                                              KeyboardLayout& layout);

 private:
  static std::optional<std::string> translateKeyCode(std::uint32_t keyCode, KeyboardLayout& layout);
};

}  // namespace ravelstash
