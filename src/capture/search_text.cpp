/*
 * Folds text for case and accents and finds words in it, for filtering and for highlighting.
 * Folding goes through forEachFolded, which hands out one folded character at a time with the
 * bytes it came from: fold() joins the pieces, and matchedRanges() uses the byte ranges to get
 * back to the original. A Searchable first asks foldsOnlyAsciiCase() whether its text can be
 * matched as it stands, and folds a copy only when it cannot. matches() then runs findFolded() for
 * the words. Words must come folded, as words() gives them, since an ASCII capital in one matches
 * nothing.
 */
#include "capture/search_text.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "capture/text_preview.h"

namespace ravelstash::search_text {
namespace {

// One code point folded: its case folding, decomposed, without combining marks.
std::string foldCodePoint(UChar32 c, const icu::Normalizer2& nfkd) {
  icu::UnicodeString text(c);
  text.foldCase();
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString decomposed = nfkd.normalize(text, status);
  if (U_FAILURE(status)) decomposed = text;
  icu::UnicodeString kept;
  for (int32_t i = 0; i < decomposed.length();) {
    const UChar32 part = decomposed.char32At(i);
    // Both tests are needed: some non-spacing marks have combining class 0. "é" decomposes to "e"
    // and U+0301 (class 230), which leaves "e"; a mark on its own leaves an empty string.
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

const icu::Normalizer2* nfkdInstance() {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfkd = icu::Normalizer2::getNFKDInstance(status);
  return U_SUCCESS(status) ? nfkd : nullptr;
}

// Calls `each(folded, start, length)` for every code point of `utf8`, with its byte range.
// Looked up on the first character beyond ASCII: ASCII text leaves ICU's data unread.
const icu::Normalizer2* nfkdOnce() {
  // A failed lookup is kept as null too and not tried again; characters beyond ASCII then pass
  // through unfolded.
  static const icu::Normalizer2* const nfkd = nfkdInstance();
  return nfkd;
}

// The view given to `each` lives only for that call, so a callback has to copy what it keeps. A
// piece can be longer than its source ("ß" gives "ss") or empty (a lone accent).
template <typename F>
void forEachFolded(std::string_view utf8, F each) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(utf8.data());
  // The cap also keeps the size within ICU's 32-bit offsets. It counts bytes, so a character cut
  // by it reads as U+FFFD.
  const auto size = static_cast<int32_t>(std::min(utf8.size(), kMaxSearchedBytes));
  for (int32_t i = 0; i < size;) {
    const int32_t start = i;
    UChar32 c = 0;
    U8_NEXT_OR_FFFD(bytes, i, size, c);
    if (c < 0x80) {
      // ASCII, the common case, without ICU.
      const char lower = static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
      each(std::string_view(&lower, 1), static_cast<std::size_t>(start),
           static_cast<std::size_t>(i - start));
      continue;
    }
    const icu::Normalizer2* nfkd = nfkdOnce();
    const std::string folded =
        nfkd ? foldCodePoint(c, *nfkd) : std::string(utf8.substr(start, i - start));
    each(std::string_view(folded), static_cast<std::size_t>(start),
         static_cast<std::size_t>(i - start));
  }
}

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

bool isAsciiLowerLetter(char c) { return c >= 'a' && c <= 'z'; }

// Whether `word` (without ASCII capitals) is at `text`, ASCII letters of `text` in either case.
bool equalsAt(const char* text, std::string_view word) {
  // No bounds check here: the caller makes sure that word.size() bytes can be read at `text`.
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (asciiLower(text[i]) != word[i]) return false;
  }
  return true;
}

#if defined(__x86_64__)
// scan*: the places from `at` on, a block at a time, whose first and last byte fit the word's
// (comparing the whole word at those alone keeps the scan near memory speed); `at` ends where
// whole blocks end. A small letter matches itself and its capital, which differ only in bit
// 0x20; any other byte only itself.
char caseBit(char c) { return isAsciiLowerLetter(c) ? 0x20 : 0; }

// Bit i of `bits` stands for the place at + i. The lowest set bit is tried first and then cleared,
// so the first match in the text is the one returned.
std::size_t scanSse2(const char* data, std::size_t& at, std::size_t last, std::string_view word) {
  const __m128i first = _mm_set1_epi8(word.front()), end = _mm_set1_epi8(word.back());
  const __m128i firstCase = _mm_set1_epi8(caseBit(word.front()));
  const __m128i endCase = _mm_set1_epi8(caseBit(word.back()));
  const std::size_t back = word.size() - 1;
  // All 16 places must be possible starts, so the second load ends at last + back at the furthest,
  // which is the text's final byte.
  for (; at + 16 <= last + 1; at += 16) {
    const auto* p = reinterpret_cast<const __m128i*>(data + at);
    const auto* q = reinterpret_cast<const __m128i*>(data + at + back);
    const __m128i atFirst = _mm_cmpeq_epi8(_mm_or_si128(_mm_loadu_si128(p), firstCase), first);
    const __m128i atEnd = _mm_cmpeq_epi8(_mm_or_si128(_mm_loadu_si128(q), endCase), end);
    auto bits = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(atFirst, atEnd)));
    for (; bits != 0; bits &= bits - 1) {
      const auto offset = static_cast<std::size_t>(__builtin_ctz(bits));
      if (equalsAt(data + at + offset, word)) return at + offset;
    }
  }
  return std::string_view::npos;
}

// Built for AVX2 whatever the rest of the build targets, so it may run only where kHasAvx2 is
// true; elsewhere its instructions would fault.
__attribute__((target("avx2"))) std::size_t scanAvx2(const char* data, std::size_t& at,
                                                     std::size_t last, std::string_view word) {
  const __m256i first = _mm256_set1_epi8(word.front()), end = _mm256_set1_epi8(word.back());
  const __m256i firstCase = _mm256_set1_epi8(caseBit(word.front()));
  const __m256i endCase = _mm256_set1_epi8(caseBit(word.back()));
  const std::size_t back = word.size() - 1;
  for (; at + 32 <= last + 1; at += 32) {
    const auto* p = reinterpret_cast<const __m256i*>(data + at);
    const auto* q = reinterpret_cast<const __m256i*>(data + at + back);
    const __m256i atFirst =
        _mm256_cmpeq_epi8(_mm256_or_si256(_mm256_loadu_si256(p), firstCase), first);
    const __m256i atEnd = _mm256_cmpeq_epi8(_mm256_or_si256(_mm256_loadu_si256(q), endCase), end);
    auto bits = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_and_si256(atFirst, atEnd)));
    for (; bits != 0; bits &= bits - 1) {
      const auto offset = static_cast<std::size_t>(__builtin_ctz(bits));
      if (equalsAt(data + at + offset, word)) return at + offset;
    }
  }
  return std::string_view::npos;
}

const bool kHasAvx2 = __builtin_cpu_supports("avx2");
#endif

}  // namespace

std::size_t findFolded(std::string_view text, std::string_view word, std::size_t from) {
  // `from` is compared first because text.size() - from would wrap around if it were larger.
  if (from > text.size() || word.size() > text.size() - from) return std::string_view::npos;
  if (word.empty()) return from;
  const char* data = text.data();
  const std::size_t last = text.size() - word.size();  // the last place the word can start
  // The scans move `at` on, and each stage takes over where the one before stopped. With `last` 40
  // and `from` 0, AVX2 covers places 0 to 31, SSE2 has no full block left, and the byte loop
  // checks 32 to 40.
  std::size_t at = from;
#if defined(__x86_64__)
  if (kHasAvx2) {
    if (const auto found = scanAvx2(data, at, last, word); found != std::string_view::npos) {
      return found;
    }
  }
  if (const auto found = scanSse2(data, at, last, word); found != std::string_view::npos) {
    return found;
  }
#endif
  for (; at <= last; ++at) {
    if (equalsAt(data + at, word)) return at;
  }
  return std::string_view::npos;
}

// Stops at the first character beyond ASCII that folding would alter: "日" folds to itself and
// passes, "é" does not. A character cut by the size cap reads as invalid and also gives false, so
// text matched in place is never cut inside a character.
bool foldsOnlyAsciiCase(std::string_view utf8) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(utf8.data());
  const auto size = static_cast<int32_t>(std::min(utf8.size(), kMaxSearchedBytes));
  for (int32_t i = 0; i < size;) {
    if (bytes[i] < 0x80) {
      ++i;
      continue;
    }
    const int32_t start = i;
    UChar32 c = 0;
    U8_NEXT(bytes, i, size, c);
    // Invalid bytes read as U+FFFD, which is not them.
    const icu::Normalizer2* nfkd = nfkdOnce();
    if (c < 0 || nfkd == nullptr) return false;
    const auto length = static_cast<std::size_t>(i - start);
    if (foldCodePoint(c, *nfkd) != utf8.substr(static_cast<std::size_t>(start), length))
      return false;
  }
  return true;
}

Searchable::Searchable(Bytes utf8) {
  if (foldsOnlyAsciiCase(utf8.view())) {
    shared_ = std::move(utf8);
    inPlace_ = true;
  } else {
    owned_ = fold(utf8.view());
  }
}

Searchable::Searchable(std::string utf8) {
  if (foldsOnlyAsciiCase(utf8)) {
    // Only the searched part is kept, and shrinking gives back the memory of the rest. Text shared
    // as Bytes stays whole, so text() cuts the view instead.
    if (utf8.size() > kMaxSearchedBytes) {
      utf8.resize(kMaxSearchedBytes);
      utf8.shrink_to_fit();
    }
    owned_ = std::move(utf8);
    inPlace_ = true;
  } else {
    owned_ = fold(utf8);
  }
}

std::string_view Searchable::text() const {
  // Empty shared text lands here too, and owned_ is then empty as well.
  if (shared_.empty()) return owned_;
  return shared_.view().substr(0, kMaxSearchedBytes);
}

bool Searchable::matches(const std::vector<std::string>& words) const {
  const std::string_view searched = text();
  return std::all_of(words.begin(), words.end(), [&](const std::string& word) {
    return findFolded(searched, word) != std::string_view::npos;
  });
}

std::string fold(std::string_view utf8) {
  std::string out;
  // A first estimate only: folding can lengthen the text, and the string then grows.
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
      // The original bytes are gathered, since fold() does the folding once the word is complete:
      // "Café  ÉTÉ" gives "cafe" and "ete", and the doubled space adds no word.
      word.append(filter.substr(start, i - start));
    }
  }
  if (!word.empty()) result.push_back(fold(word));
  // A word made only of combining marks folds to nothing, and an empty word would be found in any
  // text.
  std::erase_if(result, [](const std::string& w) { return w.empty(); });
  return result;
}

std::vector<Range> matchedRanges(std::string_view utf8, const std::vector<std::string>& words) {
  // The folded text, and for each of its bytes the original character it came from.
  std::string folded;
  std::vector<Range> origin;
  forEachFolded(utf8, [&](std::string_view part, std::size_t start, std::size_t length) {
    folded += part;
    // Keeps `origin` exactly as long as `folded`, so that a match's offsets index it directly. For
    // "Straße" both bytes of the folded "ss" carry {4, 2}, the place of "ß".
    origin.insert(origin.end(), part.size(), Range{start, length});
  });
  std::vector<Range> found;
  for (const std::string& word : words) {
    // Searching on from at + 1 also finds overlapping matches. The empty word is stopped here,
    // since its last byte would be looked up before the start of `origin`.
    for (std::size_t at = folded.find(word); at != std::string::npos && !word.empty();
         at = folded.find(word, at + 1)) {
      const Range first = origin[at];
      const Range last = origin[at + word.size() - 1];
      // A match that starts or ends inside an expanded character takes in all of it: "se" in
      // "Straße" begins in the second "s" of "ß" and gives {4, 3}.
      found.push_back({first.start, last.start + last.length - first.start});
    }
  }
  std::sort(found.begin(), found.end(),
            [](const Range& a, const Range& b) { return a.start < b.start; });
  std::vector<Range> merged;
  for (const Range& range : found) {
    // Ranges that overlap or just touch become one. "aa" in "aaa" is found as {0, 2} and {1, 2},
    // which merge into {0, 3}. This relies on the sort by start above.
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
  // Validity is settled here, so the loop below never gets a negative code point from U8_NEXT.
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
