/*
 * Checks the English fallback of translate, the hook for an installed translator, and the
 * placeholder filling of withArguments. With a count the fallback replaces %n or %Ln and settles
 * the (s), giving "1 file" but "0 files"; a count of -1 leaves the source as it is.
 */
#include "platform/translate.h"

#include <gtest/gtest.h>

#include <cstring>

namespace ravelstash {
namespace {

TEST(Translate, EnglishWithoutATranslation) {
  const struct {
    const char* source;
    int n;
    const char* text;
  } cases[] = {
      {"%Ln file(s)", 1, "1 file"},
      {"%Ln file(s)", 0, "0 files"},
      {"%n byte(s)", 1234, "1234 bytes"},
      {"Clear All", -1, "Clear All"},
      {"(s) is not a count", -1, "(s) is not a count"},
  };
  for (const auto& c : cases) EXPECT_EQ(translate("Test", c.source, nullptr, c.n), c.text);
}

TEST(Translate, TheInstalledTranslatorAnswersWhatItKnows) {
  struct German : Translator {
    std::optional<std::string> translate(const char* context, const char* source, const char*,
                                         int n) const override {
      if (std::strcmp(context, "Test") != 0 || std::strcmp(source, "%Ln file(s)") != 0) return {};
      return std::to_string(n) + (n == 1 ? " Datei" : " Dateien");
    }
  } german;
  // The translator is registered by pointer and stays in force for later calls, so it must be
  // removed again before german goes out of scope. A context it does not know falls back to
  // English.
  setTranslator(&german);
  EXPECT_EQ(translate("Test", "%Ln file(s)", nullptr, 3), "3 Dateien");
  EXPECT_EQ(translate("Other", "%Ln file(s)", nullptr, 3), "3 files");
  EXPECT_EQ(translate("Test", "Clear All"), "Clear All");
  setTranslator(nullptr);
  EXPECT_EQ(translate("Test", "%Ln file(s)", nullptr, 1), "1 file");
}

TEST(Translate, ArgumentsAreFilledInOnePass) {
  EXPECT_EQ(withArguments("%2 before %1", {"first", "second"}), "second before first");
  // An argument's own placeholder is text, and a placeholder without an argument stays.
  EXPECT_EQ(withArguments("%1 and %3", {"%2", "unused"}), "%2 and %3");
  EXPECT_EQ(withArguments("100%", {"x"}), "100%");
}

}  // namespace
}  // namespace ravelstash
