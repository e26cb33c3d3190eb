// EvdevKeyTable: the stored virtual key codes and the Linux evdev key codes of the same keys.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace ravelstash {

// One key in both numberings. Virtual codes are the layout-independent key positions the settings
// store (9 is the V key); evdev codes are those of linux/input-event-codes.h, and an X keycode is
// the evdev code plus 8.
struct EvdevKey {
  std::uint16_t virtualCode;
  std::uint16_t evdevCode;
};

// Every key of the table, in ascending virtual code.
std::span<const EvdevKey> evdevKeyTable();

// The evdev code of the key at a stored virtual code; absent for codes no key has.
std::optional<std::uint16_t> evdevFromVirtual(std::uint16_t virtualCode);

// The stored virtual code of an evdev key; absent for keys the settings cannot name.
std::optional<std::uint16_t> virtualFromEvdev(std::uint16_t evdevCode);

// The left-hand modifier keys (evdev codes) that make `modifierFlags` (modifier_flags bits):
// Ctrl, Shift, Alt, Super, in that order.
std::vector<std::uint16_t> evdevModifierKeys(std::uint32_t modifierFlags);

}  // namespace ravelstash
