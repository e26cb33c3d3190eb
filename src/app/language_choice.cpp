/*
 * Turns the locale variables into an ordered list of candidates and asks the caller's `available`
 * about them until it accepts one. Only fromProcess() reads the environment, so
 * chooseTranslation() depends on its arguments alone. Its candidates are views into the caller's
 * LocaleEnvironment; a name is copied only when returned.
 */
#include "app/language_choice.h"

#include <cstdlib>
#include <vector>

namespace ravelstash {
namespace {

std::string variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// "de_AT.UTF-8@euro" without its codeset and modifier: "de_AT".
std::string_view withoutCodeset(std::string_view locale) {
  return locale.substr(0, locale.find_first_of(".@"));
}

bool isPlainLocale(std::string_view locale) {
  const std::string_view name = withoutCodeset(locale);
  // The codeset is cut first, so "C.UTF-8" counts as plain too.
  return name.empty() || name == "C" || name == "POSIX";
}

}  // namespace

LocaleEnvironment LocaleEnvironment::fromProcess() {
  return {variable("LANGUAGE"), variable("LC_ALL"), variable("LC_MESSAGES"), variable("LANG")};
}

std::optional<std::string> chooseTranslation(
    const LocaleEnvironment& environment,
    const std::function<bool(std::string_view name)>& available) {
  // An empty variable counts as unset, as in setlocale().
  const std::string& messages = !environment.lcAll.empty()        ? environment.lcAll
                                : !environment.lcMessages.empty() ? environment.lcMessages
                                                                  : environment.lang;
  if (isPlainLocale(messages)) return std::nullopt;

  std::vector<std::string_view> wanted;
  std::string_view list = environment.language;
  while (!list.empty()) {
    const auto colon = list.find(':');
    wanted.push_back(list.substr(0, colon));
    // "de::fr" yields "de", "" and "fr"; the loop below skips the empty entry as a plain locale.
    list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
  }
  wanted.push_back(messages);

  for (const std::string_view entry : wanted) {
    if (isPlainLocale(entry)) continue;
    const std::string_view full = withoutCodeset(entry);
    // "pt_BR.UTF-8" gives "pt_BR", then "pt"; without a region both are the same and `available`
    // may be asked twice.
    const std::string_view bare = full.substr(0, full.find('_'));
    if (bare == "en") return std::nullopt;  // the texts' own language
    for (const std::string_view name : {full, bare}) {
      if (available(name)) return std::string(name);
    }
  }
  return std::nullopt;
}

}  // namespace ravelstash
