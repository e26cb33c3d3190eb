#include "capture/text_preview.h"

#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <memory>

#include "platform/translate.h"

namespace ravelstash::text_preview {
namespace {

bool isAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Largest piece handed to ICU at once; its offsets are 32-bit.
constexpr std::size_t kMaxPiece = std::size_t{1} << 30;

bool isAsciiBoundary(std::string_view text, std::size_t at) {
  const auto before = static_cast<unsigned char>(text[at - 1]);
  const auto after = static_cast<unsigned char>(text[at]);
  return before < 0x80 && after < 0x80 && !(before == '\r' && after == '\n');
}

bool isWhitespaceOrNewline(UChar32 c) {
  if ((c >= 0x09 && c <= 0x0d) || c == 0x85 || c == ' ') return true;
  // ASCII needs no look-up in ICU, whose code and tables a text copy then leaves unread.
  if (c < 0x80) return false;
  const auto type = u_charType(c);
  return type == U_SPACE_SEPARATOR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR;
}

struct BreakIteratorCloser {
  void operator()(UBreakIterator* it) const { ubrk_close(it); }
};
struct UTextCloser {
  void operator()(UText* text) const { utext_close(text); }
};

// Calls `onBoundary(offset)` for every grapheme boundary after the start until it returns
// false. Returns false when ICU could not be set up.
template <typename F>
bool forEachBoundary(std::string_view utf8, F onBoundary) {
  if (isAscii(utf8)) {
    // Every ASCII character is one but CR LF, without ICU's break iterator and its rules.
    for (std::size_t i = 0; i < utf8.size(); ++i) {
      if (utf8[i] == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') ++i;
      if (!onBoundary(i + 1)) break;
    }
    return true;
  }
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UText, UTextCloser> text(
      utext_openUTF8(nullptr, utf8.data(), static_cast<int64_t>(utf8.size()), &status));
  std::unique_ptr<UBreakIterator, BreakIteratorCloser> it(
      ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status));
  if (U_FAILURE(status)) return false;
  ubrk_setUText(it.get(), text.get(), &status);
  if (U_FAILURE(status)) return false;
  for (int32_t offset = ubrk_next(it.get()); offset != UBRK_DONE; offset = ubrk_next(it.get())) {
    if (!onBoundary(static_cast<std::size_t>(offset))) break;
  }
  return true;
}

}  // namespace

bool isValidUtf8(std::string_view bytes) {
  const auto* s = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  while (i < n) {
    const std::uint8_t c = s[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t length;
    std::uint8_t low = 0x80, high = 0xbf;  // allowed range of the second byte
    if (c >= 0xc2 && c <= 0xdf) {
      length = 2;
    } else if (c >= 0xe0 && c <= 0xef) {
      length = 3;
      if (c == 0xe0) low = 0xa0;   // overlong
      if (c == 0xed) high = 0x9f;  // surrogates
    } else if (c >= 0xf0 && c <= 0xf4) {
      length = 4;
      if (c == 0xf0) low = 0x90;   // overlong
      if (c == 0xf4) high = 0x8f;  // past U+10FFFF
    } else {
      return false;
    }
    if (n - i < length) return false;
    if (s[i + 1] < low || s[i + 1] > high) return false;
    for (std::size_t k = 2; k < length; ++k) {
      if ((s[i + k] & 0xc0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

std::int64_t characterCount(std::string_view utf8) {
  // In ASCII only CR LF joins two code points into one character, so counting needs no ICU.
  if (isAscii(utf8)) {
    std::int64_t count = static_cast<std::int64_t>(utf8.size());
    for (std::size_t i = 0; i + 1 < utf8.size(); ++i) {
      if (utf8[i] == '\r' && utf8[i + 1] == '\n') --count;
    }
    return count;
  }
  // ICU's break iterator reports 32-bit offsets, so very long text is counted in pieces cut
  // between two ASCII characters other than CR LF: always a character boundary.
  std::int64_t count = 0;
  while (!utf8.empty()) {
    std::size_t cut = utf8.size();
    if (cut > kMaxPiece) {
      cut = kMaxPiece;
      while (cut > 1 && !isAsciiBoundary(utf8, cut)) --cut;
      if (cut <= 1) cut = kMaxPiece;  // no ASCII at all: a rare miscount beats no answer
    }
    forEachBoundary(utf8.substr(0, cut), [&](std::size_t) {
      ++count;
      return true;
    });
    utf8.remove_prefix(cut);
  }
  return count;
}

std::string_view trimmed(std::string_view utf8) {
  const auto* s = reinterpret_cast<const std::uint8_t*>(utf8.data());
  std::size_t begin = 0;
  while (begin < utf8.size()) {
    const auto available = static_cast<int32_t>(std::min<std::size_t>(utf8.size() - begin, 4));
    int32_t length = 0;
    UChar32 c;
    U8_NEXT(s + begin, length, available, c);
    if (!isWhitespaceOrNewline(c)) break;
    begin += static_cast<std::size_t>(length);
  }
  std::size_t end = utf8.size();
  while (end > begin) {
    const auto available = static_cast<int32_t>(std::min<std::size_t>(end - begin, 4));
    int32_t offset = available;
    UChar32 c;
    U8_PREV(s + end - available, 0, offset, c);
    if (!isWhitespaceOrNewline(c)) break;
    end -= static_cast<std::size_t>(available - offset);
  }
  return utf8.substr(begin, end - begin);
}

std::string_view prefix(std::string_view utf8, std::int64_t maxCharacters) {
  if (maxCharacters <= 0) return utf8.substr(0, 0);
  std::size_t end = utf8.size();
  std::int64_t count = 0;
  // Only the start of a long text is looked at: a character is rarely more than a few dozen
  // bytes, so the window grows only for pathological text.
  std::size_t window = static_cast<std::size_t>(maxCharacters) * 16;
  while (true) {
    std::size_t size = std::min(window, utf8.size());
    // Cut between code points, so that the window ends in no broken sequence.
    while (size < utf8.size() && size > 0 &&
           (static_cast<unsigned char>(utf8[size]) & 0xc0) == 0x80) {
      --size;
    }
    const std::string_view part = utf8.substr(0, size);
    count = 0;
    end = part.size();
    forEachBoundary(part, [&](std::size_t offset) {
      if (++count == maxCharacters) {
        end = offset;
        return false;
      }
      return true;
    });
    // A boundary at the window's edge may be false (a cluster can continue past it), so only
    // an answer found before the edge, or over the whole text, is final.
    if (part.size() == utf8.size() || (count == maxCharacters && end < part.size())) break;
    window *= 4;
  }
  return utf8.substr(0, end);
}

std::string preview(std::string_view utf8, std::int64_t maxCharacters) {
  const std::string_view text = prefix(trimmed(utf8), maxCharacters);
  if (text.empty()) return translate("TextPreview", "(whitespace)");
  return std::string(text);
}

}  // namespace ravelstash::text_preview
