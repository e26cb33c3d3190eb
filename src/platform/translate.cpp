/*
 * Produces the texts the user reads: the installed translator is asked first, and the English
 * source is the fallback, with its count filled in when n is not negative. The translator is not
 * owned, and its pointer is atomic because texts may be made on any thread.
 */
#include "platform/translate.h"

#include <atomic>

namespace ravelstash {
namespace {

std::atomic<const Translator*> installed{nullptr};

}  // namespace

std::string englishCountText(std::string_view text, int n, std::string_view number) {
  std::string result;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.substr(i, 3) == "(s)") {
      if (n != 1) result += 's';
      i += 2;
      continue;
    }
    if (text[i] == '%' && i + 1 < text.size()) {
      // The n is one place after the percent sign in "%n" and two in "%Ln"; any other percent sign
      // is copied unchanged.
      const std::size_t letter = text[i + 1] == 'L' ? i + 2 : i + 1;
      if (letter < text.size() && text[letter] == 'n') {
        result += number;
        i = letter;
        continue;
      }
    }
    result += text[i];
  }
  return result;
}

void setTranslator(const Translator* translator) { installed = translator; }

std::string translate(const char* context, const char* source, const char* disambiguation, int n) {
  if (const Translator* translator = installed.load()) {
    if (auto text = translator->translate(context, source, disambiguation, n)) return *text;
  }
  return n >= 0 ? englishCountText(source, n, std::to_string(n)) : std::string(source);
}

std::string withArguments(std::string_view text, const std::vector<std::string_view>& arguments) {
  std::string result;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
      const auto index = static_cast<std::size_t>(text[i + 1] - '1');
      // A placeholder without an argument stays visible: given one argument, "%2" is kept.
      if (index < arguments.size()) {
        result += arguments[index];
        ++i;
        continue;
      }
    }
    result += text[i];
  }
  return result;
}

}  // namespace ravelstash
