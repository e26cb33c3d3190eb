#include "capture/search_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ravelstash::search_text {
namespace {

TEST(SearchText, FilterMatchesEveryWordInAnyOrderIgnoringCaseAndAccents) {
  struct Case {
    const char* text;
    const char* filter;
    bool matches;
  };
  const Case cases[] = {
      {"Hello world", "world hello", true},    // words in any order
      {"Hello world", "hello there", false},   // every word must occur
      {"Café au lait", "cafe", true},          // accents
      {"CAFE", "café", true},                  // both ways, and case
      {"Straße", "strasse", true},             // ß folds to ss
      {"STRASSE", "straße", true},
      {"ﬁle", "file", true},                   // compatibility forms
      {"Ἀθῆναι", "αθηναι", true},              // Greek with breathings and accents
      {"Ünïcödé", "UNICODE", true},
      {"naïve approach", "  naive   APP ", true},  // spaces around and between words
      {"abc", "", true},                       // no words: everything
      {"abc", "   ", true},
      {"", "a", false},
      {"\xff\xfe invalid", "invalid", true},   // invalid bytes read as U+FFFD, the rest is found
  };
  for (const Case& c : cases) {
    EXPECT_EQ(matches(fold(c.text), words(c.filter)), c.matches)
        << "\"" << c.text << "\" with \"" << c.filter << "\"";
  }
}

TEST(SearchText, OnlyTheFirstMebibyteIsSearched) {
  std::string text(kMaxSearchedBytes - 5, 'x');
  text += "early late";
  EXPECT_TRUE(matches(fold(text), words("early")));
  EXPECT_FALSE(matches(fold(text), words("late")));
  EXPECT_LE(fold(text).size(), kMaxSearchedBytes);
}

TEST(SearchText, MatchedRangesAreWholeCharactersOfTheOriginal) {
  struct Case {
    const char* text;
    const char* filter;
    std::vector<Range> ranges;
  };
  const Case cases[] = {
      {"Hello world", "WORLD", {{6, 5}}},
      {"Café crème", "cafe creme", {{0, 5}, {6, 6}}},  // é is two bytes
      {"Straße", "SS", {{4, 2}}},                       // ß alone makes "ss"
      {"aaaa", "aa", {{0, 4}}},                         // overlapping hits merge
      {"one two", "two one", {{0, 3}, {4, 3}}},         // sorted by place
      {"nothing", "else", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(matchedRanges(c.text, words(c.filter)), c.ranges) << c.text;
  }
}

}  // namespace
}  // namespace ravelstash::search_text
