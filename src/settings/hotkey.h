// Hotkey: the stored form of the global shortcut, a virtual key code and a modifier mask.
#pragma once

#include <cstdint>

namespace ravelstash {

struct Hotkey {
  // Stored modifier bits; on Linux Command is Ctrl, Option is Alt and Control is Super.
  static constexpr std::uint32_t kCommand = 0x100;
  static constexpr std::uint32_t kShift = 0x200;
  static constexpr std::uint32_t kOption = 0x800;
  static constexpr std::uint32_t kControl = 0x1000;

  std::uint32_t keyCode = 9;  // the V key position
  std::uint32_t carbonModifiers = kCommand | kControl;

  friend bool operator==(const Hotkey&, const Hotkey&) = default;
};

// Ctrl+Super+V on Linux.
inline constexpr Hotkey kDefaultHotkey{};

}  // namespace ravelstash
