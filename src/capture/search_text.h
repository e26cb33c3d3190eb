// SearchText: what typing in the panel finds an entry by. Text is folded for case and accents
// ("Café" and "CAFE" both become "cafe", "ß" becomes "ss"), and a filter matches when every one
// of its words occurs in it, in any order. Text that folding would change only in the case of
// ASCII letters is matched where it is, so that most entries cost no copy for searching.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bytes.h"

namespace ravelstash::search_text {

// Searching looks at no more than the first this many bytes of an entry's text.
inline constexpr std::size_t kMaxSearchedBytes = 1 << 20;

// `utf8` folded for searching: case folded (full folding), compatibility-decomposed, accents and
// other combining marks dropped. Only the first kMaxSearchedBytes are read; invalid UTF-8 reads
// as U+FFFD.
std::string fold(std::string_view utf8);

// The filter's words, folded; empty when it holds only whitespace.
std::vector<std::string> words(std::string_view filter);

// Whether fold(utf8) is `utf8` with its ASCII capitals made small: then `utf8` itself can be
// matched, ignoring ASCII case. Only the first kMaxSearchedBytes are read.
bool foldsOnlyAsciiCase(std::string_view utf8);

// Where `word` (folded) first occurs in `text` from `from` on, ASCII letters of `text` matching
// in either case and every other byte exactly; npos when nowhere. On a fold() result (which has
// no ASCII capitals) this is an exact search.
std::size_t findFolded(std::string_view text, std::string_view word, std::size_t from = 0);

// What an entry is found by: its text where folding changes only ASCII case (shared, not
// copied, when it comes as Bytes), else its folded copy. No text finds only for no words.
class Searchable {
 public:
  Searchable() = default;
  explicit Searchable(Bytes utf8);
  explicit Searchable(std::string utf8);

  // Whether every word (folded, as words() gives them) occurs. No words match everything.
  bool matches(const std::vector<std::string>& words) const;

  // What the words are looked for in: the searched part of the original text, or its fold.
  std::string_view text() const;
  // Whether text() is the original, without a copy made for searching.
  bool inPlace() const { return inPlace_; }

  friend bool operator==(const Searchable& a, const Searchable& b) {
    return a.inPlace_ == b.inPlace_ && a.text() == b.text();
  }

 private:
  Bytes shared_;       // the original, when matched in place from Bytes
  std::string owned_;  // else the original or its fold
  bool inPlace_ = false;
};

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
