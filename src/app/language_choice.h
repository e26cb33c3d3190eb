// Which translation the program shows: the user's languages as gettext reads them from the
// environment, matched against the translations at hand.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ravelstash {

// The locale variables, empty when unset.
struct LocaleEnvironment {
  std::string language;    // LANGUAGE, a colon-separated list in order of preference
  std::string lcAll;       // LC_ALL
  std::string lcMessages;  // LC_MESSAGES
  std::string lang;        // LANG

  static LocaleEnvironment fromProcess();
};

// The name of the translation to load ("de", "pt_BR"), or absent for English. LANGUAGE's
// languages come first, then the messages locale (LC_ALL, else LC_MESSAGES, else LANG); each
// tried with its region, then without ("de_AT" finds "de"). English met on the way wins, as a
// language the user put first. Under the "C" or "POSIX" locale LANGUAGE is ignored and the
// program speaks English, as with every gettext program. `available` says whether a
// translation of that name exists.
std::optional<std::string> chooseTranslation(
    const LocaleEnvironment& environment,
    const std::function<bool(std::string_view name)>& available);

}  // namespace ravelstash
