// Text other programs chose, as the log shows it.
#include <gtest/gtest.h>

#include "platform/log.h"

namespace ravelstash {
namespace {

// With a limit of 4, "abcd" passes whole and "abcdef" becomes "abcd...", so the dots come on top
// of the limit. The control character case states its length, 10, because its NUL would otherwise
// end the string.
TEST(LoggableTextTest, ShowsPrintableAsciiAndEscapesEverythingElse) {
  const struct {
    std::string outside;
    std::size_t maxBytes;
    std::string shown;
  } cases[] = {
      {"text/plain;charset=utf-8", 128, "text/plain;charset=utf-8"},
      {std::string("a\nb\0c\x1b[2J\x7f", 10), 128, "a\\x0ab\\x00c\\x1b[2J\\x7f"},
      {"caf\xc3\xa9 \xff", 128, "caf\\xc3\\xa9 \\xff"},
      {"abcdef", 4, "abcd..."},
      {"abcd", 4, "abcd"},
      {"", 128, ""},
  };
  for (const auto& [outside, maxBytes, shown] : cases) {
    EXPECT_EQ(loggableText(outside, maxBytes), shown) << shown;
  }
}

}  // namespace
}  // namespace ravelstash
