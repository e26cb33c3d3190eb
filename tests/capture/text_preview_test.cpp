#include "capture/text_preview.h"

#include <gtest/gtest.h>

namespace ravelstash::text_preview {
namespace {

TEST(TextPreview, Utf8Validation) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"", true},
      {"plain ascii", true},
      {"caf\xc3\xa9 \xe6\x97\xa5 \xf0\x9f\x98\x80", true},
      {"\xed\x9f\xbf", true},      // U+D7FF, just below the surrogates
      {"\xf4\x8f\xbf\xbf", true},  // U+10FFFF
      {"\xff", false},
      {"\xc0\x80", false},          // overlong NUL
      {"\xe0\x80\xaf", false},      // overlong
      {"\xed\xa0\x80", false},      // surrogate
      {"\xf4\x90\x80\x80", false},  // past U+10FFFF
      {"\xe6\x97", false},          // truncated
      {"a\x80", false},             // lone continuation byte
  };
  for (const auto& [bytes, valid] : cases) EXPECT_EQ(isValidUtf8(bytes), valid) << bytes;
}

TEST(TextPreview, CountsUserPerceivedCharacters) {
  const std::vector<std::pair<std::string, std::int64_t>> cases = {
      {"", 0},
      {"abc", 3},
      {"a\r\nb\n\rc", 6},  // CR LF is one
      {"e\xcc\x81", 1},    // e + combining acute
      {"\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa7", 1},  // family
      {"\xf0\x9f\x87\xa9\xf0\x9f\x87\xaa\xf0\x9f\x87\xab\xf0\x9f\x87\xb7", 2},          // two flags
      {"\xed\x95\x9c\xea\xb8\x80 \r\n", 4},  // Hangul, space, CR LF
  };
  for (const auto& [text, count] : cases) EXPECT_EQ(characterCount(text), count) << text;
}

TEST(TextPreview, TrimsWhitespaceAndNewlinesOfEveryKind) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"  a b  ", "a b"},
      {"\t\r\n\v\fx\n", "x"},
      {"\xc2\xa0\xe2\x80\xa8x\xe3\x80\x80\xc2\x85", "x"},  // NBSP, U+2028, ideographic space, NEL
      {"\xe2\x80\x8bx", "\xe2\x80\x8bx"},                  // zero-width space is not whitespace
      {" \n ", ""},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(trimmed(text), expected) << text;
}

TEST(TextPreview, PrefixEndsOnACharacterBoundary) {
  // Each character is "e" with an ever longer run of combining marks, so a prefix cut by bytes
  // would split one; the last one is long enough to push past the first window looked at.
  std::string text;
  for (int i = 0; i < 5; ++i) text += "e\xcc\x81\xcc\x82";
  const std::string heavy = "x" + [] {
    std::string marks;
    for (int i = 0; i < 200; ++i) marks += "\xcc\x81";
    return marks;
  }();
  EXPECT_EQ(prefix(text, 3), text.substr(0, 15));
  EXPECT_EQ(prefix(text, 99), text);
  EXPECT_EQ(prefix(heavy + "yz", 1), heavy);
  EXPECT_EQ(prefix(heavy + "yz", 2), heavy + "y");
  EXPECT_EQ(prefix("abc", 0), "");
}

// ASCII is cut without ICU: where ICU's break iterator cuts the same text with a character
// beyond ASCII after it.
TEST(TextPreview, AsciiPrefixEndsWhereIcuWouldEndIt) {
  for (const std::string text : {"a\r\nb\n\rc", "\r\n\r\n", "\r\r\n\n", "x\r", "\t \x7f\x01z"}) {
    for (std::int64_t n = 1; n <= characterCount(text); ++n) {
      EXPECT_EQ(prefix(text, n), prefix(text + "\xc3\xa9", n)) << n << " of " << text;
    }
  }
}

TEST(TextPreview, PreviewOfWhitespaceOnly) {
  EXPECT_EQ(preview(" \n", 300), "(whitespace)");
  EXPECT_EQ(preview("", 300), "(whitespace)");
  EXPECT_EQ(preview("  hi  ", 1), "h");
}

}  // namespace
}  // namespace ravelstash::text_preview
