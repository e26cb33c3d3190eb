/*
 * Turns key codes and modifier masks into display text, and finds the key code that types a given
 * text. A name comes from a fixed table first, then from the current layout, and last from the
 * bare number; the modifiers go in front of it. The reverse search asks the layout code by code
 * through the same helper, so both directions agree on what a key types. Nothing is kept between
 * calls, and the caller passes in the layout each time.
 */
#include "shortcut/key_display.h"

#include <unicode/ustring.h>

#include <array>
#include <limits>
#include <map>

#include "platform/input_synthesizer.h"
#include "platform/keyboard_layout.h"
#include "platform/translate.h"

namespace ravelstash {
namespace {

// One key with its two spellings, chosen by Glyphs. The views point at string literals, so they
// stay valid for the whole run.
struct SpecialName {
  std::uint32_t keyCode;
  std::string_view symbol;
  std::string_view word;
};

// Keys whose name does not depend on the layout.
constexpr std::array<SpecialName, 36> kSpecialNames = {{
    {36, "\u21A9", "Return"},   {48, "\u21E5", "Tab"},
    {49, "Space", "Space"},     {51, "\u232B", "Backspace"},
    {53, "\u238B", "Esc"},      {76, "\u2324", "Enter"},
    {114, "Help", "Insert"},    {115, "\u2196", "Home"},
    {116, "\u21DE", "Page Up"}, {117, "\u2326", "Delete"},
    {119, "\u2198", "End"},     {121, "\u21DF", "Page Down"},
    {123, "\u2190", "Left"},    {124, "\u2192", "Right"},
    {125, "\u2193", "Down"},    {126, "\u2191", "Up"},
    {122, "F1", "F1"},          {120, "F2", "F2"},
    {99, "F3", "F3"},           {118, "F4", "F4"},
    {96, "F5", "F5"},           {97, "F6", "F6"},
    {98, "F7", "F7"},           {100, "F8", "F8"},
    {101, "F9", "F9"},          {109, "F10", "F10"},
    {103, "F11", "F11"},        {111, "F12", "F12"},
    {105, "F13", "F13"},        {107, "F14", "F14"},
    {113, "F15", "F15"},        {106, "F16", "F16"},
    {64, "F17", "F17"},         {79, "F18", "F18"},
    {80, "F19", "F19"},         {90, "F20", "F20"},
}};

// Returns a pointer into the constant table, which stays valid, or null when the code has no fixed
// name.
const SpecialName* specialName(std::uint32_t keyCode) {
  for (const auto& entry : kSpecialNames) {
    if (entry.keyCode == keyCode) return &entry;
  }
  return nullptr;
}

// Full Unicode case mapping, the same in every locale.
std::string caseMapped(std::string_view text, bool upper) {
  UErrorCode status = U_ZERO_ERROR;
  // A UTF-8 byte never becomes more than one UTF-16 unit, so the byte count is room enough, with
  // one unit over for the terminator.
  std::u16string utf16(text.size() + 1, u'\0');
  int32_t length = 0;
  u_strFromUTF8(utf16.data(), static_cast<int32_t>(utf16.size()), &length, text.data(),
                static_cast<int32_t>(text.size()), &status);
  // Text that is not valid UTF-8 ends here and comes back unchanged, not emptied.
  if (U_FAILURE(status)) return std::string(text);
  utf16.resize(static_cast<std::size_t>(length));

  // Upper-casing can lengthen text: "ß" becomes "SS", and "ΐ" grows from one unit to three, hence
  // the factor.
  std::u16string mapped(utf16.size() * 3 + 1, u'\0');
  status = U_ZERO_ERROR;
  const auto map = upper ? u_strToUpper : u_strToLower;
  length = map(mapped.data(), static_cast<int32_t>(mapped.size()), utf16.data(),
               static_cast<int32_t>(utf16.size()), "", &status);
  if (U_FAILURE(status)) return std::string(text);
  mapped.resize(static_cast<std::size_t>(length));

  // One UTF-16 unit takes at most three UTF-8 bytes; a surrogate pair takes four for its two
  // units.
  std::string result(mapped.size() * 3 + 1, '\0');
  status = U_ZERO_ERROR;
  u_strToUTF8(result.data(), static_cast<int32_t>(result.size()), &length, mapped.data(),
              static_cast<int32_t>(mapped.size()), &status);
  if (U_FAILURE(status)) return std::string(text);
  result.resize(static_cast<std::size_t>(length));
  return result;
}

}  // namespace

// Copies flag by flag, so the result holds nothing but the four Hotkey bits and callers may
// compare it with ==, as the recorder does.
std::uint32_t KeyDisplay::carbonModifiers(std::uint32_t modifierFlags) {
  std::uint32_t mask = 0;
  if (modifierFlags & modifier_flags::kCommand) mask |= Hotkey::kCommand;
  if (modifierFlags & modifier_flags::kOption) mask |= Hotkey::kOption;
  if (modifierFlags & modifier_flags::kControl) mask |= Hotkey::kControl;
  if (modifierFlags & modifier_flags::kShift) mask |= Hotkey::kShift;
  return mask;
}

std::optional<std::string> KeyDisplay::translateKeyCode(std::uint32_t keyCode,
                                                        KeyboardLayout& layout) {
  // Key events carry 16-bit codes; anything wider names no key.
  if (keyCode > std::numeric_limits<std::uint16_t>::max()) return std::nullopt;
  auto text = layout.translate(static_cast<std::uint16_t>(keyCode));
  // A key that types nothing counts as untranslated, so keyName falls through to the number and
  // keyCode never matches it.
  if (!text || text->empty()) return std::nullopt;
  return text;
}

std::string KeyDisplay::keyName(std::uint32_t keyCode, KeyboardLayout& layout, Glyphs glyphs) {
  // The table wins over the layout, so code 49 reads "Space" whatever the layout types for it.
  if (const SpecialName* special = specialName(keyCode)) {
    return std::string(glyphs == Glyphs::symbols ? special->symbol : special->word);
  }
  if (auto text = translateKeyCode(keyCode, layout)) return caseMapped(*text, true);
  // Code 70000, for example, is too wide for translateKeyCode and is named "Key 70000" where the
  // text is untranslated.
  return withArguments(translate("KeyDisplay", "Key %1"), {std::to_string(keyCode)});
}

std::string KeyDisplay::modifierPrefix(std::uint32_t carbonModifiers, Glyphs glyphs) {
  struct Modifier {
    std::uint32_t bit;
    std::string_view text;
  };
  // Each profile names the modifiers in the order its desktops do.
  static constexpr std::array<Modifier, 4> kSymbols = {{{Hotkey::kControl, "\u2303"},
                                                        {Hotkey::kOption, "\u2325"},
                                                        {Hotkey::kShift, "\u21E7"},
                                                        {Hotkey::kCommand, "\u2318"}}};
  // In words the Command bit reads Ctrl and the Control bit reads Super. Command with Control is
  // thus "Ctrl+Super+" here and "⌃⌘" in symbols.
  static constexpr std::array<Modifier, 4> kWords = {{{Hotkey::kCommand, "Ctrl+"},
                                                      {Hotkey::kOption, "Alt+"},
                                                      {Hotkey::kShift, "Shift+"},
                                                      {Hotkey::kControl, "Super+"}}};
  std::string prefix;
  for (const auto& modifier : glyphs == Glyphs::symbols ? kSymbols : kWords) {
    if (carbonModifiers & modifier.bit) prefix += modifier.text;
  }
  return prefix;
}

std::string KeyDisplay::shortcutDescription(const Hotkey& hotkey, KeyboardLayout& layout,
                                            Glyphs glyphs) {
  // Each word carries its own plus sign, so plain joining is enough: Command with code 36 gives
  // "Ctrl+Return" or "⌘↩".
  return modifierPrefix(hotkey.carbonModifiers, glyphs) + keyName(hotkey.keyCode, layout, glyphs);
}

std::optional<std::uint16_t> KeyDisplay::keyCode(std::string_view forCharacters,
                                                 KeyboardLayout& layout) {
  const std::string wanted = caseMapped(forCharacters, false);
  // Codes are tried in rising order, so when two keys type the same text the lower code is
  // returned.
  for (std::uint16_t code = 0; code <= 127; ++code) {
    const auto text = translateKeyCode(code, layout);
    if (text && caseMapped(*text, false) == wanted) return code;
  }
  return std::nullopt;
}

}  // namespace ravelstash
