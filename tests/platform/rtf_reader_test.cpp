/*
 * Feeds RTF strings to RtfReader::plainText and compares the UTF-8 text that comes back; nullopt
 * means the bytes are not RTF, while an empty string means RTF without visible text. Most tests
 * are tables of Case that expectCases runs row by row through read, and documents that are
 * assembled or random call read directly. The tables run from the signature through control words,
 * code pages and Unicode escapes to skipped groups and damaged input. The tests keep no state
 * between rows, so a row can be added or moved freely.
 */
#include "platform/content/rtf_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ravelstash {
namespace {

using namespace std::string_view_literals;

std::optional<std::string> read(std::string_view rtf) {
  // The length comes from the view and not from a terminator, so NUL bytes inside the input reach
  // the reader.
  return RtfReader::plainText({reinterpret_cast<const std::uint8_t*>(rtf.data()), rtf.size()});
}

// Both members are views, so a row must be built from literals or from storage that lives until
// expectCases returns.
struct Case {
  std::string_view rtf;
  std::optional<std::string_view> text;
};

void expectCases(std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    // EXPECT lets the rows after a failing one still run.
    EXPECT_EQ(read(c.rtf), c.text) << "RTF: " << c.rtf;
  }
}

// Whitespace before the signature is tolerated, other leading bytes such as x, < or NUL are not,
// and the match is case-sensitive. The NUL row needs its sv suffix: converted from a plain
// literal, the view would end at the first NUL and repeat the empty case.
TEST(RtfReader, OnlyBytesStartingWithTheSignatureAreRtf) {
  expectCases({
      {"", std::nullopt},
      {" \r\n", std::nullopt},
      {"Hello", std::nullopt},
      {R"({\rt)", std::nullopt},
      {R"({\RTF1 x})", std::nullopt},
      {R"(x{\rtf1 a})", std::nullopt},
      {"\0{\\rtf1 a}"sv, std::nullopt},
      {"<html><body>{\\rtf1 a}</body></html>", std::nullopt},
      {R"({\rtf1})", ""},
      {" \t\r\n{\\rtf1 a}", "a"},
  });
}

// A control word swallows its number and one following space, and unknown words vanish. In the
// table row the tab of the first \cell stays, but that of the last gives way to the newline of
// \row, so A\cell B\cell\row reads "A\tB\n".
TEST(RtfReader, ControlWordsAndSymbolsBecomeText) {
  expectCases({
      {R"({\rtf1\ansi Hello\par World})", "Hello\nWorld"},
      {R"({\rtf1 one\line two\tab three})", "one\ntwo\tthree"},
      {R"({\rtf1 \b bold\b0  plain})", "bold plain"},  // one space ends the word, one is text
      {R"({\rtf1\fs24\li-360\fi-360 x})", "x"},
      {R"({\rtf1\unknownword12\other x})", "x"},
      {R"({\rtf1 \\ \{ \}})", R"(\ { })"},
      {R"({\rtf1 \emdash\endash\bullet\lquote\rquote\ldblquote\rdblquote})", "—–•‘’“”"},
      {R"({\rtf1 a\~b\_c co\-op})", "a\u00A0b\u2011c coop"},
      {"{\\rtf1 Hel\r\nlo\r\n}", "Hello"},
      {"{\\rtf1 a\\\nb}", "a\nb"},  // a backslash before a line feed is a paragraph break
      {"{\\rtf1 a\tb}", "a\tb"},
      {R"({\rtf1\trowd\cellx1000\cellx2000\pard\intbl A\cell B\cell\row C\par})", "A\tB\nC\n"},
  });
}

// Neighbouring \' escapes have to be gathered before decoding, since one character may span two:
// in code page 932, 82 a0 is あ and 93 fa is 日. The next control word ends the run, which is why a
// lone 82 before \par is replaced ahead of the newline.
TEST(RtfReader, HexBytesDecodeTogetherInTheDocumentCodePage) {
  expectCases({
      {R"({\rtf1\ansi caf\'e9 \'80 \'E9})", "café € é"},
      {R"({\rtf1\ansi\ansicpg1251 \'cf\'f0\'e8})", "При"},
      {R"({\rtf1\ansi\ansicpg1253 \'e1})", "α"},
      {R"({\rtf1\ansi\ansicpg932 \'82\'a0\'93\'fa})", "あ日"},
      {R"({\rtf1\ansi\ansicpg936 \'c4\'e3\'ba\'c3})", "你好"},
      {R"({\rtf1\ansi\ansicpg949 \'c7\'d1})", "한"},
      {R"({\rtf1\ansi\ansicpg950 \'a4\'a4})", "中"},
      {R"({\rtf1\ansi\ansicpg65001 \'c3\'a9})", "é"},
      {R"({\rtf1\mac \'8e})", "é"},
      {R"({\rtf1\pc \'9b})", "¢"},
      {R"({\rtf1\pca \'9b})", "ø"},
      {R"({\rtf1\ansi\ansicpg99999 \'e9})", "é"},  // unknown code page: windows-1252
      // A number that names an algorithmic Unicode encoding (ibm-1214 is BOCU-1): windows-1252.
      {R"({\rtf1\ansi\ansicpg1214 caf\'e9 \'86\'86\'86})", "café †††"},
      {"{\\rtf1\\ansi\\ansicpg1251 \xcf}", "П"},  // raw 8-bit text is in the code page too
      {R"({\rtf1\ansi\ansicpg932 \'82\par})", "\uFFFD\n"},  // lead byte without its trail byte
  });
}

TEST(RtfReader, FontCharsetsChooseTheCodePageOfTheirText) {
  const std::string_view fonts =
      R"({\fonttbl{\f0\fswiss\fcharset0 Arial;}{\f1\fnil\fcharset204 Arial Cyr;})"
      R"({\f2\fnil\fcharset128 MS Gothic;}{\f3\fnil\cpg1253 Greek;}})";
  // \deff1 makes f1 the starting font, so its Cyrillic charset reads \'cf as П where the
  // document's own 1252 would give Ï. \f0, \f2 and \f3 then switch the decoding in turn, f3 by a
  // \cpg number instead of a charset, and \plain returns to the default font, hence the second П.
  const std::string doc = std::string(R"({\rtf1\ansi\ansicpg1252\deff1)") + std::string(fonts) +
                          R"(\'cf {\f0 caf\'e9} \f2\'82\'a0 \f3\'e1\plain\'cf})";
  EXPECT_EQ(read(doc), "П café あ αП");
}

TEST(RtfReader, UnicodeSkipsItsFallbackPerGroup) {
  expectCases({
      {R"({\rtf1 caf\u233?})", "café"},
      {R"({\rtf1\uc1 \u8364\'80 x})", "€ x"},
      {R"({\rtf1\uc2 \u26085\'93\'fa!})", "日!"},
      {R"({\rtf1\uc0 \u233 x})", "éx"},
      {R"({\rtf1 \u-223?})", "Ａ"},  // negative values are UTF-16 units above 0x7FFF
      {R"({\rtf1 \u65313?})", "Ａ"},
      {R"({\rtf1 \u-10179?\u-8704?})", "😀"},
      {R"({\rtf1 \u-10179?x\u-8704?})", "\uFFFDx\uFFFD"},
      {R"({\rtf1\uc2 {\uc1 \u233?}\u233??x})", "ééx"},
      {R"({\rtf1\uc1 \u233\par x})", "éx"},  // a control word counts as one fallback character
      {R"({\rtf1\uc3 {\u233?}x})", "éx"},    // the group's end ends the fallback
      {R"({\rtf1 \u99999999999999999999?})", "\uFFFD"},
  });
}

// A skipped group takes its nested groups along, yet \fldrslt and \listtext still give their text.
// \v hides text until \v0, \plain or the end of its group. \bin has to be skipped by count,
// because its bytes may look like braces and would otherwise close groups early.
TEST(RtfReader, SkipsTablesMetadataPicturesAndFieldCodes) {
  expectCases({
      {R"({\rtf1{\fonttbl{\f0 Arial;}}{\colortbl;\red0\green0\blue0;})"
       R"({\stylesheet{\s0 Normal;}}{\info{\title T}{\author A}}Body})",
       "Body"},
      {R"({\rtf1{\*\generator Riched20 10.0;}{\*\unknowndest x}a})", "a"},
      {R"({\rtf1 a{\*\shppict{\pict\pngblip 8950{\*\blipuid 12ab}}})"
       R"({\nonshppict{\pict\wmetafile8 0102}}b})",
       "ab"},
      {R"({\rtf1{\header Head\par}{\footerl Foot}{\*\rsidtbl \rsid1}{\*\themedata 3c3f}Text})",
       "Text"},
      {R"({\rtf1{\field{\*\fldinst{HYPERLINK "http://x"}}{\fldrslt{\ul link}}}})", "link"},
      {R"({\rtf1{\*\bkmkstart b}mark{\*\bkmkend b}})", "mark"},
      {R"({\rtf1 a{\v hidden}b\v c\v0 d\v e\plain f})", "abdf"},
      {R"({\rtf1{\listtext\pard\plain \u8226\'95\tab}Item\par})", "•\tItem\n"},
      {R"({\rtf1 a{\pict\bin5 }}}\{}b})", "ab"},  // the five raw bytes hold braces
      {R"({\rtf1 a\bin3 xyzb})", "ab"},
  });
}

// An unfinished control word or escape at the end is dropped, and whatever follows the outer
// group's closing brace is ignored, even a second document. A character that is no hex digit ends
// a \' escape and is read as text itself: \'zz leaves zz, and \'4z loses the 4 but keeps the z.
TEST(RtfReader, CutShortOrMalformedInputGivesTheTextReadSoFar) {
  expectCases({
      {R"({\rtf1 Hello\par Wor)", "Hello\nWor"},
      {R"({\rtf1 Hi\pa)", "Hi"},
      {R"({\rtf1 a\'e)", "a"},
      {R"({\rtf1 a\)", "a"},
      {R"({\rtf1 a\bin999 xy)", "a"},
      {R"({\rtf1\ansicpg932 \'82)", "\uFFFD"},
      {R"({\rtf1 a\'zzb\'4zc})", "azzbzc"},
      {R"({\rtf1 a}b{\rtf1 c})", "a"},
      {"{\\rtf1 a}\0\0\0"sv, "a"},
      {R"({\rtf1 a}}}}})", "a"},
  });
}

TEST(RtfReader, NestingIsCappedAtAThousandGroups) {
  const auto nested = [](int depth) {
    return R"({\rtf1 a)" + std::string(depth, '{') + "b" + std::string(depth, '}') + "c}";
  };
  EXPECT_EQ(read(nested(900)), "abc");
  // Past the cap reading stops for good, so neither b nor the c after the closing braces appears.
  EXPECT_EQ(read(nested(100'000)), "a");
}

TEST(RtfReader, GarbageAfterTheSignatureEndsInBoundedText) {
  std::string rtf = R"({\rtf1\ansicpg932 )";
  // A fixed seed and wrapping unsigned arithmetic give the same bytes on each run, so a failure
  // can be repeated.
  std::uint32_t state = 12345;
  for (int i = 0; i < 200'000; ++i) {
    state = state * 1664525 + 1013904223;
    // Takes the top eight bits, as the low bits of such a generator repeat after short periods.
    rtf += static_cast<char>(state >> 24);
  }
  const auto text = read(rtf);
  ASSERT_TRUE(text.has_value());
  // One bad byte may become U+FFFD, three bytes in UTF-8, so output may outgrow the input, but
  // only in proportion.
  EXPECT_LE(text->size(), 4 * rtf.size());
}

// Written the way LibreOffice puts RTF on the clipboard, NUL included.
TEST(RtfReader, ReadsAnOfficeSuiteClipboardDocument) {
  const std::string_view rtf =
      "{\\rtf1\\ansi\\deff4\\adeflang1025\n"
      "{\\fonttbl{\\f0\\froman\\fprq2\\fcharset0 Times New Roman;}"
      "{\\f4\\fswiss\\fprq2\\fcharset0 Liberation Sans;}}\n"
      "{\\colortbl;\\red0\\green0\\blue0;\\red255\\green255\\blue255;}\n"
      "{\\stylesheet{\\s0\\snext0\\dbch\\af6\\langfe2052 Default Paragraph Style;}}\n"
      "{\\*\\generator LibreOffice/7.4$Linux_X86_64}\n"
      "{\\info{\\creatim\\yr2024\\mo3\\dy1\\hr10\\min0}{\\*\\company Example}}\\deftab709\n"
      "{\\*\\pgdsctbl{\\pgdsc0\\pgdscuse451\\pgwsxn11906 Default Page Style;}}\n"
      "\\pard\\plain \\s0\\rtlch\\af6\\afs24 \\ltrch\\hich\\af4\\loch\\f4 {\\rtlch \\ltrch\\loch "
      "Caf\\u233\\'e9 \\u8211\\'96 \\u26085\\'3f\\u26412\\'3f}\\par\n"
      "\\pard\\plain {\\rtlch \\ltrch\\loch Second line}\n"
      "\\par }\0"sv;
  EXPECT_EQ(read(rtf), "Café – 日本\nSecond line\n");
}

}  // namespace
}  // namespace ravelstash
