// Hotkey: the stored form of the global shortcut, a virtual key code and a modifier mask.
#pragma once

#include <cstdint>

#include "platform/hotkey_service.h"

namespace ravelstash {

struct Hotkey {
  // Stored modifier bits; on Linux Command is Ctrl, Option is Alt and Control is Super.
  static constexpr std::uint32_t kCommand = carbon_modifiers::kCommand;
  static constexpr std::uint32_t kShift = carbon_modifiers::kShift;
  static constexpr std::uint32_t kOption = carbon_modifiers::kOption;
  static constexpr std::uint32_t kControl = carbon_modifiers::kControl;

  std::uint32_t keyCode = 9;  // the V key position
  std::uint32_t carbonModifiers = kCommand | kControl;

  friend bool operator==(const Hotkey&, const Hotkey&) = default;
};

// Ctrl+Super+V on Linux.
inline constexpr Hotkey kDefaultHotkey{};

}  // namespace ravelstash
