#include "app/language_choice.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

namespace ravelstash {
namespace {

TEST(LanguageChoice, FollowsTheLocaleVariablesAsGettextDoes) {
  const std::set<std::string, std::less<>> shipped{"de", "es", "fr", "pt_BR"};
  const auto available = [&shipped](std::string_view name) { return shipped.contains(name); };
  const struct {
    const char* name;
    LocaleEnvironment environment;  // LANGUAGE, LC_ALL, LC_MESSAGES, LANG
    std::optional<std::string> chosen;
  } cases[] = {
      {"nothing set", {}, std::nullopt},
      {"LANG", {"", "", "", "de_DE.UTF-8"}, "de"},
      {"region falls back to the language", {"", "", "", "fr_CA.UTF-8"}, "fr"},
      {"modifier dropped", {"", "", "", "de_DE@euro"}, "de"},
      {"region kept where shipped", {"", "", "", "pt_BR.UTF-8"}, "pt_BR"},
      {"no region of its own to fall back on", {"", "", "", "pt_PT.UTF-8"}, std::nullopt},
      {"unknown language", {"", "", "", "it_IT.UTF-8"}, std::nullopt},
      {"English", {"", "", "", "en_GB.UTF-8"}, std::nullopt},
      {"LC_MESSAGES before LANG", {"", "", "es_ES.UTF-8", "de_DE.UTF-8"}, "es"},
      {"LC_ALL before LC_MESSAGES", {"", "fr_FR.UTF-8", "es_ES.UTF-8", "de_DE.UTF-8"}, "fr"},
      {"an empty LC_ALL counts as unset", {"", "", "es_ES.UTF-8", ""}, "es"},
      {"LANGUAGE before the locale", {"fr:de", "", "", "es_ES.UTF-8"}, "fr"},
      {"LANGUAGE in its order, past what is missing",
       {"it:pt_BR:de", "", "", "de_DE.UTF-8"},
       "pt_BR"},
      {"LANGUAGE's empty and bare entries", {":de_AT:", "", "", "fr_FR.UTF-8"}, "de"},
      {"English first in LANGUAGE wins", {"en_US:de", "", "", "de_DE.UTF-8"}, std::nullopt},
      {"nothing in LANGUAGE shipped: the locale", {"it:nl", "", "", "es_MX.UTF-8"}, "es"},
      {"C ignores LANGUAGE", {"de", "", "", "C"}, std::nullopt},
      {"C.UTF-8 ignores LANGUAGE", {"de", "", "", "C.UTF-8"}, std::nullopt},
      {"POSIX in LC_ALL overrides LANG", {"de", "POSIX", "", "fr_FR.UTF-8"}, std::nullopt},
      {"LANGUAGE without any locale", {"de", "", "", ""}, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(chooseTranslation(c.environment, available), c.chosen) << c.name;
  }
}

}  // namespace
}  // namespace ravelstash
