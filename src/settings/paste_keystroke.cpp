/*
 * Turns keystroke text into one of three known keystrokes and back into a display name, and folds
 * window class names to lower case. Parsing splits at each plus sign, takes the last part as the
 * key and compares the rest as a sorted list, so only exact combinations match.
 */
#include "settings/paste_keystroke.h"

#include <algorithm>
#include <string>
#include <vector>

namespace ravelstash {
namespace {

// Longer text is no keystroke; splitting it costs nothing worth having.
constexpr std::size_t kMaxTextLength = 64;

std::string lowerTrimmed(std::string_view part) {
  const auto first = part.find_first_not_of(" \t");
  // A blank part becomes empty text, which matches no key or modifier, so "ctrl+" and "ctrl++v"
  // are refused.
  if (first == std::string_view::npos) return {};
  part = part.substr(first, part.find_last_not_of(" \t") - first + 1);
  std::string lower(part);
  std::ranges::transform(lower, lower.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return lower;
}

}  // namespace

std::optional<PasteKeystroke> parsePasteKeystroke(std::string_view text) {
  if (text.size() > kMaxTextLength) return std::nullopt;
  std::vector<std::string> parts;
  for (std::size_t start = 0;;) {
    const std::size_t plus = text.find('+', start);
    // At the last part `plus` is npos; substr cuts the huge count this gives to the end of the
    // text.
    parts.push_back(lowerTrimmed(text.substr(start, plus - start)));
    if (plus == std::string_view::npos) break;
    start = plus + 1;
  }
  const std::string key = parts.back();
  parts.pop_back();
  // "Shift + CTRL+v" leaves shift, ctrl, which sorts to the order compared below. A repeated
  // modifier stays twice and matches nothing.
  std::ranges::sort(parts);
  using Modifiers = std::vector<std::string>;
  if (key == "v" && parts == Modifiers{"ctrl"}) return PasteKeystroke::ctrlV;
  if (key == "v" && parts == Modifiers{"ctrl", "shift"}) return PasteKeystroke::ctrlShiftV;
  if (key == "insert" && parts == Modifiers{"shift"}) return PasteKeystroke::shiftInsert;
  return std::nullopt;
}

std::string_view pasteKeystrokeName(PasteKeystroke keystroke) {
  switch (keystroke) {
    case PasteKeystroke::ctrlV:
      return "Ctrl+V";
    case PasteKeystroke::ctrlShiftV:
      return "Ctrl+Shift+V";
    case PasteKeystroke::shiftInsert:
      return "Shift+Insert";
  }
  // Reached only by a value outside the enumeration.
  return "Ctrl+V";
}

std::string windowClassKey(std::string_view name) {
  std::string key(name);
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return key;
}

}  // namespace ravelstash
