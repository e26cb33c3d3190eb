/*
 * Folds text so that filter words and entry text can be compared byte by byte, and finds where the
 * words fall in the original. Both uses go through forEachFolded, which hands out each code
 * point's folded bytes with its range in the input: fold keeps the bytes, matchedRanges the ranges
 * as well. matches is a plain substring search, so both of its arguments must be folded already.
 */
#include "capture/search_text.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>

#include "capture/text_preview.h"

namespace ravelstash::search_text {
namespace {

// One code point folded: its case folding, decomposed, without combining marks.
std::string foldCodePoint(UChar32 c, const icu::Normalizer2& nfkd) {
  icu::UnicodeString text(c);
  text.foldCase();
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString decomposed = nfkd.normalize(text, status);
  // If normalizing fails, the text is still case folded but keeps its accents.
  if (U_FAILURE(status)) decomposed = text;
  icu::UnicodeString kept;
  for (int32_t i = 0; i < decomposed.length();) {
    const UChar32 part = decomposed.char32At(i);
    // é decomposes into e and U+0301, and the mark is dropped for its nonzero combining class. The
    // second test catches nonspacing marks whose class is 0. A lone mark therefore folds to an
    // empty string.
    if (u_getCombiningClass(part) == 0 && u_charType(part) != U_NON_SPACING_MARK) {
      kept.append(part);
    }
    i += U16_LENGTH(part);
  }
  // Folding the decomposition again settles what decomposing revealed (a capital in a ligature).
  kept.foldCase();
  std::string out;
  kept.toUTF8String(out);
  return out;
}

// ICU owns the instance, so it must not be deleted. On null, forEachFolded passes non-ASCII
// characters through unchanged.
const icu::Normalizer2* nfkdInstance() {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfkd = icu::Normalizer2::getNFKDInstance(status);
  return U_SUCCESS(status) ? nfkd : nullptr;
}

// Calls `each(folded, start, length)` for every code point of `utf8`, with its byte range.
template <typename F>
void forEachFolded(std::string_view utf8, F each) {
  const icu::Normalizer2* nfkd = nfkdInstance();
  const auto* bytes = reinterpret_cast<const uint8_t*>(utf8.data());
  // The cap also keeps the size within int32_t. It may cut a character in two, and the broken end
  // then reads as U+FFFD.
  const auto size = static_cast<int32_t>(std::min(utf8.size(), kMaxSearchedBytes));
  for (int32_t i = 0; i < size;) {
    const int32_t start = i;
    UChar32 c = 0;
    U8_NEXT_OR_FFFD(bytes, i, size, c);
    if (c < 0x80) {
      // ASCII, the common case, without ICU.
      const char lower = static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
      // The view points at a local variable, so the callback has to copy the bytes before it
      // returns.
      each(std::string_view(&lower, 1), static_cast<std::size_t>(start),
           static_cast<std::size_t>(i - start));
      continue;
    }
    const std::string folded =
        nfkd ? foldCodePoint(c, *nfkd) : std::string(utf8.substr(start, i - start));
    each(std::string_view(folded), static_cast<std::size_t>(start),
         static_cast<std::size_t>(i - start));
  }
}

}  // namespace

std::string fold(std::string_view utf8) {
  std::string out;
  out.reserve(std::min(utf8.size(), kMaxSearchedBytes));
  forEachFolded(utf8, [&](std::string_view folded, std::size_t, std::size_t) { out += folded; });
  return out;
}

std::vector<std::string> words(std::string_view filter) {
  std::vector<std::string> result;
  // Split at whitespace before folding: folding never makes or removes spaces that matter.
  const auto* bytes = reinterpret_cast<const uint8_t*>(filter.data());
  const auto size = static_cast<int32_t>(std::min(filter.size(), kMaxSearchedBytes));
  std::string word;
  for (int32_t i = 0; i < size;) {
    const int32_t start = i;
    UChar32 c = 0;
    U8_NEXT_OR_FFFD(bytes, i, size, c);
    if (u_isUWhiteSpace(c)) {
      if (!word.empty()) result.push_back(fold(word));
      word.clear();
    } else {
      word.append(filter.substr(start, i - start));
    }
  }
  if (!word.empty()) result.push_back(fold(word));
  // A word of combining marks alone folds to nothing, and an empty word would be found in any
  // text.
  std::erase_if(result, [](const std::string& w) { return w.empty(); });
  return result;
}

bool matches(std::string_view folded, const std::vector<std::string>& words) {
  return std::all_of(words.begin(), words.end(), [&](const std::string& word) {
    return folded.find(word) != std::string_view::npos;
  });
}

std::vector<Range> matchedRanges(std::string_view utf8, const std::vector<std::string>& words) {
  // The folded text, and for each of its bytes the original character it came from.
  std::string folded;
  std::vector<Range> origin;
  forEachFolded(utf8, [&](std::string_view part, std::size_t start, std::size_t length) {
    folded += part;
    // One range per folded byte keeps origin as long as folded, so an offset in one indexes the
    // other. For ß, both bytes of "ss" get the same two-byte range.
    origin.insert(origin.end(), part.size(), Range{start, length});
  });
  std::vector<Range> found;
  for (const std::string& word : words) {
    // Stepping by one byte finds overlapping hits too: "aa" occurs in "aaa" at 0 and 1, and the
    // two are merged below.
    for (std::size_t at = folded.find(word); at != std::string::npos && !word.empty();
         at = folded.find(word, at + 1)) {
      const Range first = origin[at];
      const Range last = origin[at + word.size() - 1];
      // Ends at the end of the last character touched, so characters are never split: "s" in "Maß"
      // hits folded offset 2 and marks the two bytes of ß from byte 2.
      found.push_back({first.start, last.start + last.length - first.start});
    }
  }
  std::sort(found.begin(), found.end(),
            [](const Range& a, const Range& b) { return a.start < b.start; });
  std::vector<Range> merged;
  for (const Range& range : found) {
    // Ranges that only touch are joined as well: {0, 2} and {2, 3} become {0, 5}. The max keeps a
    // range lying inside the previous one from shortening it.
    if (!merged.empty() && range.start <= merged.back().start + merged.back().length) {
      Range& back = merged.back();
      back.length = std::max(back.start + back.length, range.start + range.length) - back.start;
    } else {
      merged.push_back(range);
    }
  }
  return merged;
}

bool isTypedText(std::string_view utf8) {
  // The size test makes the cast to int32_t below exact, and the validity test means U8_NEXT meets
  // no broken sequence.
  if (utf8.empty() || utf8.size() > kMaxSearchedBytes || !text_preview::isValidUtf8(utf8)) {
    return false;
  }
  const auto length = static_cast<int32_t>(utf8.size());
  for (int32_t i = 0; i < length;) {
    UChar32 c = 0;
    U8_NEXT(utf8.data(), i, length, c);
    if (u_charType(c) == U_CONTROL_CHAR) return false;
  }
  return true;
}

}  // namespace ravelstash::search_text
