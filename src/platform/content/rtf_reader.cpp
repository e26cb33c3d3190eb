/*
 * Turns RTF into UTF-8 text in one pass over the bytes, without building a tree. read() splits the
 * input into braces, control words and plain bytes; a stack of group states decides whether text
 * shows and in which font. Bytes are collected until the code page changes or other output comes,
 * then decoded together by a cached ICU converter. Whatever writes to text_ must flush what is
 * pending first, or the text comes out of order.
 */
#include "platform/content/rtf_reader.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

namespace ravelstash {
namespace {

// Real documents nest a few dozen groups; the cap keeps the state stack small on hostile input.
constexpr std::size_t kMaxGroupDepth = 1000;

// Ends before the version digits that normally follow, as in "\rtf1".
constexpr std::string_view kRtfSignature = "{\\rtf";

// Groups whose text is not part of the document's body.
// clang-format off
constexpr std::string_view kSkippedDestinations[] = {
    "colortbl", "stylesheet", "listtable", "listoverridetable", "rsidtbl", "revtbl", "filetbl",
    "pgdsctbl",                                                             // tables
    "latentstyles", "themedata", "colorschememapping", "datastore", "xmlnstbl", "mmathPr",
    "info", "generator", "userprops", "docvar", "template", "private",      // settings, metadata
    "pict", "object", "nonshppict", "shpinst", "do",                        // pictures, shapes
    "header", "headerl", "headerr", "headerf", "footer", "footerl", "footerr", "footerf",
    "footnote", "ftnsep", "ftnsepc", "ftncn", "aftnsep", "aftnsepc", "aftncn",
    "annotation", "atnid", "atnauthor",                                     // notes, comments
    "fldinst", "bkmkstart", "bkmkend", "xe", "tc", "txe",                   // field codes, marks
    "pn", "pntxta", "pntxtb",                                               // old numbering
};
// clang-format on

struct SymbolWord {
  std::string_view word;
  char32_t codePoint;
};
constexpr auto kSymbolWords = std::to_array<SymbolWord>({
    {"bullet", U'\u2022'},    {"cell", U'\t'},        {"emdash", U'\u2014'},
    {"emspace", U'\u2003'},   {"endash", U'\u2013'},  {"enspace", U'\u2002'},
    {"ldblquote", U'\u201C'}, {"line", U'\n'},        {"lquote", U'\u2018'},
    {"ltrmark", U'\u200E'},   {"nestcell", U'\t'},    {"page", U'\n'},
    {"par", U'\n'},           {"qmspace", U'\u2005'}, {"rdblquote", U'\u201D'},
    {"rquote", U'\u2019'},    {"rtlmark", U'\u200F'}, {"sect", U'\n'},
    {"tab", U'\t'},           {"zwbo", U'\u200B'},    {"zwj", U'\u200D'},
    {"zwnj", U'\u200C'},
});
// documentWord finds words by binary search, which misses entries when the table is out of order.
static_assert(std::ranges::is_sorted(kSymbolWords, {}, &SymbolWord::word));

// Code pages of the Windows font charsets (\fcharsetN). ANSI, default and symbol fonts are absent:
// their text is in the document's code page.
constexpr std::pair<int, int> kCharsetCodePages[] = {
    {77, 10000}, {128, 932},  {129, 949},  {134, 936},  {136, 950},  {161, 1253},
    {162, 1254}, {163, 1258}, {177, 1255}, {178, 1256}, {186, 1257}, {204, 1251},
    {222, 874},  {238, 1250}, {254, 437},  {255, 850},
};

bool isLetter(std::uint8_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(std::uint8_t c) { return c >= '0' && c <= '9'; }

int hexValue(std::uint8_t c) {
  if (isDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// ICU's MBCS converters substitute U+001A by default; U+FFFD is what readers expect to see.
void substituteReplacementCharacter(const void*, UConverterToUnicodeArgs* args, const char*,
                                    int32_t, UConverterCallbackReason reason, UErrorCode* error) {
  // ICU also calls this when a converter is reset, closed or cloned; there is nothing to
  // substitute then.
  if (reason > UCNV_IRREGULAR) return;
  static constexpr UChar kReplacement = 0xFFFD;
  *error = U_ZERO_ERROR;
  // The error is cleared first because ICU enters with it set: a failure left standing would stop
  // both this write and the rest of the conversion.
  ucnv_cbToUWriteUChars(args, &kReplacement, 1, 0, error);
}

// Names the accepted types, so that a converter type not listed is refused.
bool isByteEncoding(UConverterType type) {
  switch (type) {
    case UCNV_SBCS:
    case UCNV_DBCS:
    case UCNV_MBCS:
    case UCNV_LATIN_1:
    case UCNV_US_ASCII:
    case UCNV_UTF8:
      return true;
    default:
      return false;
  }
}

// Checks nothing: addUnicode has already replaced lone surrogates and values above U+10FFFF.
// U+2014, for example, takes the third branch and becomes E2 80 94.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::optional<std::string> RtfReader::plainText(std::span<const std::uint8_t> data) {
  const std::string_view bytes(reinterpret_cast<const char*>(data.data()), data.size());
  const std::size_t start = bytes.find_first_not_of(" \t\r\n");
  // Only whitespace may come before the signature. A document that has the signature but no body
  // text gives an empty string, not an absent one.
  if (start == std::string_view::npos || !bytes.substr(start).starts_with(kRtfSignature)) {
    return std::nullopt;
  }
  return RtfReader(data, start).read();
}

std::string RtfReader::read() {
  while (pos_ < data_.size()) {
    const std::uint8_t c = data_[pos_++];
    if (c == '{') {
      // Past the depth cap reading stops, and the text found so far is the result.
      if (!openGroup()) break;
    } else if (c == '}') {
      // The brace that closes the outermost group ends the document; what follows it is ignored.
      if (!closeGroup()) break;
    } else if (c == '\\') {
      readControl();
    } else if (c != '\r' && c != '\n' && !skipFallback()) {
      // Line ends in the source are not text and do not use up a fallback character, which is why
      // skipFallback() is asked last. Other control characters are dropped, while bytes from 0x80
      // up go to the code page's decoder.
      if (c == '\t') {
        addCodePoint(U'\t');
      } else if (c >= 0x20) {
        addByte(c);
      }
    }
  }
  flushPending();
  return std::move(text_);
}

bool RtfReader::openGroup() {
  if (groups_.size() >= kMaxGroupDepth) return false;
  // The copy makes a group inherit font, visibility and destination, and its own changes end with
  // it. Groups inside a skipped one therefore start out skipped.
  groups_.push_back(groups_.empty() ? GroupState{} : groups_.back());
  fallbackToSkip_ = 0;
  return true;
}

// Pending bytes are left alone, so a run that crosses a brace in the same code page is still
// decoded in one piece.
bool RtfReader::closeGroup() {
  groups_.pop_back();
  fallbackToSkip_ = 0;
  return !groups_.empty();
}

void RtfReader::readControl() {
  // A backslash as the last byte has nothing to escape.
  if (pos_ >= data_.size()) return;
  if (!isLetter(data_[pos_])) {
    controlSymbol(data_[pos_++]);
    return;
  }
  const std::size_t wordStart = pos_;
  while (pos_ < data_.size() && isLetter(data_[pos_])) ++pos_;
  const std::string_view word(reinterpret_cast<const char*>(data_.data()) + wordStart,
                              pos_ - wordStart);

  std::optional<int> parameter;
  const bool negative = pos_ + 1 < data_.size() && data_[pos_] == '-' && isDigit(data_[pos_ + 1]);
  if (negative) ++pos_;
  if (pos_ < data_.size() && isDigit(data_[pos_])) {
    // Clamped so that an absurd run of digits cannot overflow.
    constexpr long long kLimit = std::numeric_limits<int>::max();
    // 64 bits wide because the multiplication comes before the clamp: the largest step reaches
    // 21474836479.
    long long value = 0;
    while (pos_ < data_.size() && isDigit(data_[pos_])) {
      value = std::min(kLimit, value * 10 + (data_[pos_++] - '0'));
    }
    parameter = static_cast<int>(negative ? -value : value);
  }
  // One space belongs to the control word as its delimiter; a second one is text.
  if (pos_ < data_.size() && data_[pos_] == ' ') ++pos_;
  controlWord(word, parameter);
}

void RtfReader::controlSymbol(std::uint8_t symbol) {
  if (symbol == '\'') {
    // A malformed escape drops the hex digits it has, so a cut-off "\'e" leaves no stray "e".
    int byte = 0;
    int digits = 0;
    while (digits < 2 && pos_ < data_.size() && hexValue(data_[pos_]) >= 0) {
      byte = byte * 16 + hexValue(data_[pos_++]);
      ++digits;
    }
    // The whole escape counts as one fallback character, just as a plain byte does.
    if (digits == 2 && !skipFallback()) addByte(static_cast<std::uint8_t>(byte));
    return;
  }
  if (skipFallback()) return;
  switch (symbol) {
    case '\\':
    case '{':
    case '}':
      // Sent as a byte, so that it joins the run being collected and does not split it.
      addByte(symbol);
      break;
    case '~':
      addCodePoint(U'\u00A0');
      break;
    case '_':
      addCodePoint(U'\u2011');
      break;
    case '\r':
    case '\n':
      // Backslash and line end mean the same as "\par". With "\r\n" the '\r' gives the break and
      // read() drops the '\n', so only one is written.
      addCodePoint(U'\n');
      break;
    case '*':
      // An ignorable destination: none of them holds body text this reader wants.
      groups_.back().destination = Destination::kSkipped;
      break;
    default:
      // "\-" (optional hyphen) and the index and formula symbols have no plain-text form.
      break;
  }
}

void RtfReader::controlWord(std::string_view word, std::optional<int> parameter) {
  // Handled ahead of the fallback check: the raw bytes must be stepped over even when the word
  // itself is fallback, or they would be parsed as RTF.
  if (word == "bin") {
    // Raw bytes that may contain braces and backslashes; they never show as text.
    const std::size_t length = static_cast<std::size_t>(std::max(0, parameter.value_or(0)));
    // A length beyond the end of the data is cut to what is left; a missing or negative one counts
    // as 0.
    pos_ += std::min(length, data_.size() - pos_);
    // The word and its bytes together use up one fallback character.
    skipFallback();
    return;
  }
  if (skipFallback()) return;

  GroupState& group = groups_.back();
  // Checked before the current destination, so that a listed word also turns off a group inside
  // the font table.
  if (std::ranges::find(kSkippedDestinations, word) != std::end(kSkippedDestinations)) {
    group.destination = Destination::kSkipped;
  } else if (word == "fonttbl") {
    group.destination = Destination::kFontTable;
  } else if (group.destination == Destination::kFontTable) {
    fontTableWord(word, parameter);
  } else if (group.destination == Destination::kText) {
    documentWord(word, parameter);
  }
}

void RtfReader::fontTableWord(std::string_view word, std::optional<int> parameter) {
  if (word == "f") {
    // The charset and code page words that follow apply to this font, until the next "\f".
    fontTableFont_ = parameter.value_or(0);
  } else if (word == "fcharset") {
    const auto charset =
        std::ranges::find(kCharsetCodePages, parameter.value_or(0), &std::pair<int, int>::first);
    if (charset != std::end(kCharsetCodePages)) {
      // try_emplace leaves an existing entry alone while "\cpg" overwrites it, so an explicit code
      // page wins in either order: "\fcharset128\cpg1252" gives 1252.
      fontCodePages_.try_emplace(fontTableFont_, charset->second);
    }
  } else if (word == "cpg" && parameter.value_or(0) > 0) {
    fontCodePages_[fontTableFont_] = *parameter;
  }
}

void RtfReader::documentWord(std::string_view word, std::optional<int> parameter) {
  GroupState& group = groups_.back();
  if (word == "u" && parameter) {
    addUnicode(*parameter);
    fallbackToSkip_ = group.fallbackLength;
  } else if (word == "uc") {
    group.fallbackLength = std::max(0, parameter.value_or(1));
  } else if (word == "f") {
    group.font = parameter.value_or(0);
  } else if (word == "plain") {
    // A negative font makes codePage() use the default font.
    group.font = -1;
    group.hidden = false;
  } else if (word == "v") {
    // "\v" hides the text after it and "\v0" shows it again.
    group.hidden = parameter.value_or(1) != 0;
  } else if (word == "row" || word == "nestrow") {
    endRow();
  } else if (word == "ansi") {
    documentCodePage_ = 1252;
  } else if (word == "mac") {
    documentCodePage_ = 10000;
  } else if (word == "pc") {
    documentCodePage_ = 437;
  } else if (word == "pca") {
    documentCodePage_ = 850;
  } else if (word == "ansicpg" && parameter.value_or(0) > 0) {
    documentCodePage_ = *parameter;
  } else if (word == "deff") {
    // Only the number is kept; its code page is looked up when text arrives, so the font table may
    // come later.
    defaultFont_ = parameter.value_or(0);
  } else if (const auto symbol =
                 std::ranges::lower_bound(kSymbolWords, word, {}, &SymbolWord::word);
             symbol != kSymbolWords.end() && symbol->word == word) {
    addCodePoint(symbol->codePoint);
  }
}

// After \uN the next characters are its fallback for readers without Unicode: consume them.
bool RtfReader::skipFallback() {
  if (fallbackToSkip_ == 0) return false;
  --fallbackToSkip_;
  return true;
}

bool RtfReader::emitting() const {
  const GroupState& group = groups_.back();
  return group.destination == Destination::kText && !group.hidden;
}

// Bytes are held back because one character can span several escapes: in code page 932, "\'82\'a0"
// is a single kana.
void RtfReader::addByte(std::uint8_t byte) {
  if (!emitting()) return;
  const int page = codePage();
  // The old run must be decoded with its own page before pendingCodePage_ changes.
  if (page != pendingCodePage_) flushBytes();
  // Bytes and a high surrogate are not pending together. With no bytes waiting, this writes out a
  // surrogate that the new byte leaves unpaired.
  if (pendingBytes_.empty()) flushPending();
  pendingBytes_ += static_cast<char>(byte);
  pendingCodePage_ = page;
}

void RtfReader::addUnicode(int value) {
  if (!emitting()) return;
  // The parameter is a signed 16-bit UTF-16 code unit; some writers use the unsigned value.
  const int unit = value < 0 ? value + 0x10000 : value;
  if (unit < 0 || unit > 0x10FFFF) {
    addCodePoint(U'\uFFFD');
  } else if (unit >= 0xD800 && unit <= 0xDBFF) {
    // Writes waiting bytes, and turns an earlier unpaired high surrogate into U+FFFD before this
    // one takes its place.
    flushPending();
    pendingHighSurrogate_ = static_cast<char16_t>(unit);
  } else if (unit >= 0xDC00 && unit <= 0xDFFF && pendingHighSurrogate_ != 0) {
    const char32_t high = pendingHighSurrogate_;
    pendingHighSurrogate_ = 0;
    addCodePoint(0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00));
  } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
    addCodePoint(U'\uFFFD');
  } else {
    addCodePoint(static_cast<char32_t>(unit));
  }
}

void RtfReader::addCodePoint(char32_t codePoint) {
  if (!emitting()) return;
  flushPending();
  appendUtf8(text_, codePoint);
}

// A row's last cell ends in a tab like the others; the row ends the line instead.
void RtfReader::endRow() {
  if (!emitting()) return;
  flushPending();
  // Flushed first, so that the tab is looked for at the true end of the text: "a\cell b\cell\row"
  // gives a, tab, b and a newline. Only one tab goes, so empty cells before the last keep theirs.
  if (text_.ends_with('\t')) text_.pop_back();
  text_ += '\n';
}

void RtfReader::flushPending() {
  flushBytes();
  if (pendingHighSurrogate_ != 0) {
    pendingHighSurrogate_ = 0;
    appendUtf8(text_, U'\uFFFD');
  }
}

void RtfReader::flushBytes() {
  if (pendingBytes_.empty()) return;
  if (UConverter* decoder = converter(pendingCodePage_)) {
    // The converter is shared by all runs of its page; half a character left from an earlier run
    // must not join this one.
    ucnv_resetToUnicode(decoder);
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString decoded(pendingBytes_.data(),
                                     static_cast<int32_t>(pendingBytes_.size()), decoder, status);
    decoded.toUTF8String(text_);
  } else {
    // Without a converter each byte value is taken as the code point of the same number, which is
    // Latin-1.
    for (const char byte : pendingBytes_) appendUtf8(text_, static_cast<std::uint8_t>(byte));
  }
  pendingBytes_.clear();
}

// The group's font comes first, then the default font; a font without an entry reads in the
// document's code page.
int RtfReader::codePage() const {
  const int font = groups_.back().font >= 0 ? groups_.back().font : defaultFont_;
  const auto it = fontCodePages_.find(font);
  return it != fontCodePages_.end() ? it->second : documentCodePage_;
}

// A code page ICU does not know reads as windows-1252, and Latin-1 when ICU has no data at all.
// Only table-driven byte encodings count: some numbers name algorithmic Unicode encodings
// (ibm-1214 is BOCU-1), on which ICU's decoding of arbitrary bytes need never finish.
UConverter* RtfReader::converter(int codePage) {
  if (const auto it = converters_.find(codePage); it != converters_.end()) return it->second.get();
  std::shared_ptr<UConverter> opened;
  for (const char* prefix : {"windows-", "ibm-"}) {
    UErrorCode status = U_ZERO_ERROR;
    opened.reset(ucnv_open((prefix + std::to_string(codePage)).c_str(), &status), ucnv_close);
    // The status is tested first, as a failed ucnv_open gives a null converter that has no type to
    // ask for.
    if (U_SUCCESS(status) && isByteEncoding(ucnv_getType(opened.get()))) break;
    // Without this, a refused converter would survive the loop and be used.
    opened.reset();
  }
  if (opened) {
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setToUCallBack(opened.get(), substituteReplacementCharacter, nullptr, nullptr, nullptr,
                        &status);
  } else if (codePage != 1252) {
    // Recurses once at most, since 1252 itself does not enter this branch. Both numbers then share
    // one converter.
    converter(1252);
    opened = converters_[1252];
  }
  // A null result is stored too, so a page that cannot be opened is not tried for each run.
  return converters_.emplace(codePage, std::move(opened)).first->second.get();
}

}  // namespace ravelstash
