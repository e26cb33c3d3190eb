// SearchText: what typing in the panel finds an entry by. Text is folded once for case and
// accents ("Café" and "CAFE" both become "cafe", "ß" becomes "ss"), and a filter matches when
// every one of its words occurs in it, in any order.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ravelstash::search_text {

// Searching looks at no more than the first this many bytes of an entry's text.
inline constexpr std::size_t kMaxSearchedBytes = 1 << 20;

// `utf8` folded for searching: case folded (full folding), compatibility-decomposed, accents and
// other combining marks dropped. Only the first kMaxSearchedBytes are read; invalid UTF-8 reads
// as U+FFFD.
std::string fold(std::string_view utf8);

// The filter's words, folded; empty when it holds only whitespace.
std::vector<std::string> words(std::string_view filter);

// Whether every word occurs in `folded` (a fold() result). No words match everything.
bool matches(std::string_view folded, const std::vector<std::string>& words);

// Whether a key's text goes into the filter: valid UTF-8 of one or more characters, none of them
// a control character (Tab, Return and Escape are keys, not text).
bool isTypedText(std::string_view utf8);

// A run of bytes of the original text.
struct Range {
  std::size_t start = 0;
  std::size_t length = 0;

  friend bool operator==(const Range&, const Range&) = default;
};

// Where the words occur in `utf8` (not folded: a row's preview), as byte ranges of whole
// characters, sorted and merged, for highlighting.
std::vector<Range> matchedRanges(std::string_view utf8, const std::vector<std::string>& words);

}  // namespace ravelstash::search_text
