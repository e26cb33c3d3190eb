#include "capture/search_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace ravelstash::search_text {
namespace {

// What the filter found before text was matched in place: every word in the folded copy.
bool matchesFolded(std::string_view text, const std::vector<std::string>& words) {
  const std::string folded = fold(text);
  for (const std::string& word : words) {
    if (folded.find(word) == std::string::npos) return false;
  }
  return true;
}

bool matches(std::string_view text, std::string_view filter) {
  return Searchable(std::string(text)).matches(words(filter));
}

TEST(SearchText, FilterMatchesEveryWordInAnyOrderIgnoringCaseAndAccents) {
  struct Case {
    const char* text;
    const char* filter;
    bool matches;
  };
  const Case cases[] = {
      {"Hello world", "world hello", true},   // words in any order
      {"Hello world", "hello there", false},  // every word must occur
      {"Café au lait", "cafe", true},         // accents
      {"CAFE", "café", true},                 // both ways, and case
      {"Straße", "strasse", true},            // ß folds to ss
      {"STRASSE", "straße", true},
      {"ﬁle", "file", true},       // compatibility forms
      {"Ἀθῆναι", "αθηναι", true},  // Greek with breathings and accents
      {"Ünïcödé", "UNICODE", true},
      {"naïve approach", "  naive   APP ", true},  // spaces around and between words
      {"abc", "", true},                           // no words: everything
      {"abc", "   ", true},
      {"", "a", false},
      {"\xff\xfe invalid", "invalid", true},  // invalid bytes read as U+FFFD, the rest is found
  };
  for (const Case& c : cases) {
    EXPECT_EQ(matches(c.text, c.filter), c.matches)
        << "\"" << c.text << "\" with \"" << c.filter << "\"";
  }
}

TEST(SearchText, OnlyTheFirstMebibyteIsSearched) {
  for (const std::string start : {"", "é"}) {  // matched in place, and folded
    std::string text = start + std::string(kMaxSearchedBytes - 5 - start.size(), 'x');
    text += "early late";
    SCOPED_TRACE(start);
    EXPECT_TRUE(matches(text, "early"));
    EXPECT_FALSE(matches(text, "late"));
    EXPECT_LE(Searchable(text).text().size(), kMaxSearchedBytes);
    EXPECT_LE(Searchable(Bytes(text)).text().size(), kMaxSearchedBytes);
  }
}

// Text is matched in place exactly when folding changes no more than ASCII case, and finds
// what its folded copy finds, whatever the text and the filter.
TEST(SearchText, MatchingInPlaceFindsWhatTheFoldedCopyFinds) {
  struct Case {
    std::string text;
    bool inPlace;
  };
  const std::string longAscii = std::string(kMaxSearchedBytes - 2, 'a') + "Ab";
  const std::string splitAtTheEnd = std::string(kMaxSearchedBytes - 1, 'a') + "é";
  const std::string pastTheEnd = std::string(kMaxSearchedBytes, 'a') + "É";
  const Case cases[] = {
      {"", true},
      {"Hello World, HELLO world", true},
      {"Invoice #42: total $1,000.00 (due 2027-01-03)\tok\n", true},
      {"→ 中文 text 😀 and ✓", true},  // non-ASCII that folding leaves alone
      {"Café au lait", false},        // accents
      {"CAFÉ", false},
      {"Straße", false},               // ß folds to ss
      {"ﬁle", false},                  // compatibility forms
      {"ΣΊΣΥΦΟΣ σίσυφος", false},      // non-ASCII case
      {"İstanbul ıi", false},          // dotted capital I, dotless i
      {"e\u0301 combining", false},    // a combining mark on its own
      {"Ǆ ǅ ǆ", false},                // title case
      {"no-break\u00a0space", false},  // compatibility space
      {"\xff\xfe invalid", false},     // invalid bytes read as U+FFFD
      {"truncated \xc3", false},
      {longAscii, true},
      {splitAtTheEnd, false},  // a character cut at the limit reads as U+FFFD
      {pastTheEnd, true},      // past the limit nothing is read
  };
  const std::vector<std::string> filters = {"hello",      "WORLD hello", "o, h",
                                            "café",       "CAFE",        "cafe lait",
                                            "strasse",    "STRAẞE",      "ss",
                                            "file",       "fi",          "σισυφοσ",
                                            "ςισυφος",    "istanbul",    "i̇stanbul",
                                            "ı",          "e",           "é",
                                            "ǆ",          "dz",          "no-break space",
                                            "space",      "\u00a0",      "�",
                                            "invalid",    "中文",        "😀",
                                            "→",          "✓",           "$1,000",
                                            "2027-01-03", "#42",         "ab",
                                            "aab",        "ba",          "a",
                                            "",           "xyz"};
  for (const Case& c : cases) {
    const std::string shown = c.text.substr(0, 40);
    EXPECT_EQ(foldsOnlyAsciiCase(c.text), c.inPlace) << shown;
    const Searchable fromBytes{Bytes(c.text)}, fromString{c.text};
    EXPECT_EQ(fromBytes.inPlace(), c.inPlace) << shown;
    EXPECT_EQ(fromString.inPlace(), c.inPlace) << shown;
    for (const std::string& filter : filters) {
      const bool expected = matchesFolded(c.text, words(filter));
      EXPECT_EQ(fromBytes.matches(words(filter)), expected) << shown << " with " << filter;
      EXPECT_EQ(fromString.matches(words(filter)), expected) << shown << " with " << filter;
    }
  }
}

TEST(SearchText, TextMatchedInPlaceSharesTheEntrysBytes) {
  const Bytes bytes(std::string("Plain ASCII, as most copies are"));
  const Searchable searchable(bytes);
  ASSERT_TRUE(searchable.inPlace());
  EXPECT_EQ(searchable.text().data(), reinterpret_cast<const char*>(bytes.data()));
  EXPECT_TRUE(Searchable().matches({}));
  EXPECT_FALSE(Searchable().matches(words("a")));
}

// The scan looks at blocks of bytes at a time: words at every offset and of every length,
// against a plain search, in text of letters in both cases and bytes near them.
TEST(SearchText, FindIgnoresOnlyTheCaseOfAsciiLetters) {
  const std::string alphabet = "aAbB@`[{zZ\xc3\xa9 ";
  std::mt19937 random(34);
  const auto randomText = [&](std::size_t size) {
    std::string text;
    for (std::size_t i = 0; i < size; ++i) text += alphabet[random() % alphabet.size()];
    return text;
  };
  const auto lower = [](std::string text) {
    for (char& c : text) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    return text;
  };
  for (int round = 0; round < 3000; ++round) {
    const std::string text = randomText(random() % 200);
    std::string word = lower(randomText(1 + random() % 4));
    if (round % 2 && !text.empty()) {  // one that occurs, often at a block's edge
      const std::size_t at = random() % text.size();
      word = lower(text.substr(at, 1 + random() % 20));
    }
    const std::size_t from = random() % (text.size() + 2);
    const std::size_t expected =
        from > text.size() ? std::string::npos : lower(text).find(word, from);
    ASSERT_EQ(findFolded(text, word, from), expected)
        << "\"" << text << "\" for \"" << word << "\"";
  }
  EXPECT_EQ(findFolded("ABC", "b"), 1u);
  EXPECT_EQ(findFolded("abc", "B"), std::string::npos);  // words come folded
  EXPECT_EQ(findFolded("@[`{", "`"), 2u);                // not letters: exactly
  EXPECT_EQ(findFolded("\xc3\x89", "\xc3\xa9"), std::string::npos);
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
      {"Straße", "SS", {{4, 2}}},                      // ß alone makes "ss"
      {"aaaa", "aa", {{0, 4}}},                        // overlapping hits merge
      {"one two", "two one", {{0, 3}, {4, 3}}},        // sorted by place
      {"nothing", "else", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(matchedRanges(c.text, words(c.filter)), c.ranges) << c.text;
  }
}

}  // namespace
}  // namespace ravelstash::search_text
