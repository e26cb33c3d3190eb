/*
 * Checks how key codes and modifier masks turn into display text, and how text is traced back to a
 * key code, against a keyboard layout given as a table. keyName covers a single key,
 * shortcutDescription puts the modifiers in front of it, carbonModifiers reduces event flags to a
 * hotkey mask, and keyCode searches the layout in reverse. The tests share no state and can run in
 * any order.
 */
#include "shortcut/key_display.h"

#include <gtest/gtest.h>

#include "platform/input_synthesizer.h"
#include "support/fake_keyboard_layout.h"

namespace ravelstash {
namespace {

using Glyphs = KeyDisplay::Glyphs;

TEST(KeyDisplay, SpecialKeysHaveFixedNamesInBothProfilesAndNeverReachTheLayout) {
  // The layout has its own text for Space, Esc and Return, so asking it first would yield "X", "Y"
  // or "Z" instead of the fixed names.
  FakeKeyboardLayout layout({{49, "x"}, {53, "y"}, {36, "z"}});
  struct Case {
    std::uint32_t code;
    const char* symbol;
    const char* word;
  };
  const std::vector<Case> cases = {
      {36, "\u21A9", "Return"},    {48, "\u21E5", "Tab"},    {49, "Space", "Space"},
      {51, "\u232B", "Backspace"}, {53, "\u238B", "Esc"},    {76, "\u2324", "Enter"},
      {114, "Help", "Insert"},     {115, "\u2196", "Home"},  {116, "\u21DE", "Page Up"},
      {117, "\u2326", "Delete"},   {119, "\u2198", "End"},   {121, "\u21DF", "Page Down"},
      {123, "\u2190", "Left"},     {124, "\u2192", "Right"}, {125, "\u2193", "Down"},
      {126, "\u2191", "Up"},       {122, "F1", "F1"},        {109, "F10", "F10"},
      {103, "F11", "F11"},         {64, "F17", "F17"},       {90, "F20", "F20"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KeyDisplay::keyName(c.code, layout, Glyphs::symbols), c.symbol) << c.code;
    EXPECT_EQ(KeyDisplay::keyName(c.code, layout, Glyphs::words), c.word) << c.code;
  }
  // Catches a layout lookup whose result was merely thrown away, which the names above would not
  // reveal.
  EXPECT_EQ(layout.translations(), 0);
}

TEST(KeyDisplay, OrdinaryKeysAreNamedByTheLayoutInUpperCase) {
  FakeKeyboardLayout us;
  FakeKeyboardLayout other({{9, "\u00df"}, {6, "y"}, {7, "\u00e9"}, {8, ""}});
  EXPECT_EQ(KeyDisplay::keyName(9, us), "V");
  EXPECT_EQ(KeyDisplay::keyName(6, other), "Y");
  EXPECT_EQ(KeyDisplay::keyName(9, other), "SS");  // full upper-casing
  EXPECT_EQ(KeyDisplay::keyName(7, other), "\u00c9");
  EXPECT_EQ(KeyDisplay::keyName(8, other), "Key 8");  // empty translation
  EXPECT_EQ(KeyDisplay::keyName(200, us), "Key 200");
  // 70000 does not fit the layout's 16-bit code: cut down it would be 4464, and the name would
  // show the wrong number.
  EXPECT_EQ(KeyDisplay::keyName(70000, us), "Key 70000");
}

TEST(KeyDisplay, ShortcutDescriptionsInFixedModifierOrder) {
  FakeKeyboardLayout us;
  struct Case {
    Hotkey hotkey;
    const char* symbols;
    const char* words;
  };
  // 0x900 is 0x800 plus 0x100: symbols give Option then Command, words give Ctrl+Alt. Words call
  // 0x100 Ctrl and 0x1000 Super, so the same bits come out in a different order in each profile.
  const std::vector<Case> cases = {
      {{9, 0x1100}, "\u2303\u2318V", "Ctrl+Super+V"},
      {{9, 0x1B00}, "\u2303\u2325\u21E7\u2318V", "Ctrl+Alt+Shift+Super+V"},
      {{4, 0x900}, "\u2325\u2318H", "Ctrl+Alt+H"},
      {{49, 0x200}, "\u21E7Space", "Shift+Space"},
      {{122, 0}, "F1", "F1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KeyDisplay::shortcutDescription(c.hotkey, us, Glyphs::symbols), c.symbols);
    EXPECT_EQ(KeyDisplay::shortcutDescription(c.hotkey, us, Glyphs::words), c.words);
  }
  EXPECT_EQ(KeyDisplay::shortcutDescription({9, 0x1100}, us), "Ctrl+Super+V")
      << "this build names keys in words";
}

TEST(KeyDisplay, CarbonModifiersCountOnlyTheFourModifiers) {
  using namespace modifier_flags;
  // The four masks add up to 0x1B00; Caps Lock, Fn and the keypad flag add no bits, alone or
  // beside Command.
  const std::vector<std::pair<std::uint32_t, std::uint32_t>> cases = {
      {0, 0},
      {kCommand, 0x100},
      {kOption, 0x800},
      {kControl, 0x1000},
      {kShift, 0x200},
      {kCommand | kOption | kControl | kShift, 0x1B00},
      {kCapsLock | kFunction | kNumericPad, 0},
      {kCapsLock | kCommand, 0x100},
  };
  for (const auto& [flags, mask] : cases) EXPECT_EQ(KeyDisplay::carbonModifiers(flags), mask);
}

TEST(KeyDisplay, KeyCodeForCharactersIgnoresCase) {
  FakeKeyboardLayout us;
  EXPECT_EQ(KeyDisplay::keyCode("v", us), 9);
  EXPECT_EQ(KeyDisplay::keyCode("V", us), 9);
  EXPECT_EQ(KeyDisplay::keyCode("\u00e9", us), std::nullopt);

  FakeKeyboardLayout twoKeys({{20, "v"}, {100, "V"}, {200, "v"}});
  EXPECT_EQ(KeyDisplay::keyCode("v", twoKeys), 20) << "the lowest code wins";
  FakeKeyboardLayout beyond({{200, "v"}});
  EXPECT_EQ(KeyDisplay::keyCode("v", beyond), std::nullopt) << "only codes 0 to 127 are probed";
}

}  // namespace
}  // namespace ravelstash
