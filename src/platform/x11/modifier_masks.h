// ModifierMasks: the program's modifier bits as X modifier masks and back.
#pragma once

#include <cstdint>

#include <xcb/xcb.h>

#include "platform/hotkey_service.h"

namespace ravelstash::modifier_masks {

// Stored shortcut bits, as the settings keep them.
inline constexpr std::uint32_t kCarbonCommand = carbon_modifiers::kCommand;
inline constexpr std::uint32_t kCarbonShift = carbon_modifiers::kShift;
inline constexpr std::uint32_t kCarbonOption = carbon_modifiers::kOption;
inline constexpr std::uint32_t kCarbonControl = carbon_modifiers::kControl;

// Super is Mod4 and Num Lock Mod2 in every stock X keymap; the program does not follow custom
// modifier maps that move them.
inline constexpr std::uint16_t kSuperMask = XCB_MOD_MASK_4;
inline constexpr std::uint16_t kNumLockMask = XCB_MOD_MASK_2;

// The X modifiers a shortcut is told apart by: all eight but the two locks, which the user may
// have on or off whenever a shortcut is pressed.
inline constexpr std::uint16_t kShortcutMask = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL |
                                               XCB_MOD_MASK_1 | XCB_MOD_MASK_3 | kSuperMask |
                                               XCB_MOD_MASK_5;

// Command is Ctrl, Option is Alt (Mod1), Control is Super; other bits are not modifiers.
std::uint16_t fromCarbon(std::uint32_t carbonModifiers);

// The same roles for modifier_flags bits; Caps Lock and the rest have no key to press.
std::uint16_t fromFlags(std::uint32_t modifierFlags);

// modifier_flags of an X state mask, Caps Lock included; buttons and other bits are ignored.
std::uint32_t toFlags(std::uint16_t mask);

}  // namespace ravelstash::modifier_masks
