/*
 * Passes HTML as raw bytes to HtmlText::plainText and compares the UTF-8 text that comes back.
 * Most tests are tables of cases run by expectCases through read, each row giving a name, the
 * input and the expected text. Together they fix the choice of encoding, where line breaks and
 * tabs go, which whitespace survives and what is left out. The last tests cover broken, empty and
 * very large input, where an absent result is distinct from an empty text.
 */
#include "platform/content/html_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ravelstash {
namespace {

using namespace std::string_view_literals;

// The length comes from the view, not from a terminator, so NUL bytes inside the input reach the
// parser.
std::optional<std::string> read(std::string_view html) {
  return HtmlText::plainText({reinterpret_cast<const std::uint8_t*>(html.data()), html.size()});
}

// Splits each unit into two bytes: é, U+00E9, becomes E9 00 in little-endian order and 00 E9 in
// big-endian. No byte-order mark is added; the callers put U+FEFF at the start of the text.
std::string utf16(std::u16string_view text, bool bigEndian) {
  std::string bytes;
  for (const char16_t unit : text) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    bytes += bigEndian ? high : low;
    bytes += bigEndian ? low : high;
  }
  return bytes;
}

struct Case {
  std::string name;
  // A std::string rather than a C string, since some inputs hold NULs that would cut the latter
  // short.
  std::string html;
  std::string text;
};

void expectCases(std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    // Compares an optional with a string, so an absent result fails the case instead of being
    // dereferenced.
    EXPECT_EQ(read(c.html), c.text) << c.name;
  }
}

TEST(HtmlText, DecodesUtf8UnlessABomOrCharsetSaysOtherwise) {
  // The order of precedence is byte-order mark, declared charset, UTF-8, then Latin-1. The bytes
  // C3 A9 are é when nothing is declared, but Ã© under a declared ISO-8859-1. A lone E9 is not
  // valid UTF-8 and so reads as é in Latin-1. NULs at the end are dropped in both UTF-8 and
  // UTF-16.
  expectCases({
      {"a bare UTF-8 fragment, as browsers copy it",
       R"(<span style="color: rgb(0, 0, 0);">café – 日本</span>)", "café – 日本"},
      {"a toolkit document with charset, style and fragment comments",
       "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0//EN\">\n<html><head>"
       "<meta name=\"qrichtext\" content=\"1\" /><meta charset=\"utf-8\" />"
       "<style type=\"text/css\">p, li { white-space: pre-wrap; }</style></head>"
       "<body>\n<!--StartFragment-->café – 日本<!--EndFragment-->\n</body></html>",
       "café – 日本"},
      {"a declared Latin-1 charset", "<meta charset=\"iso-8859-1\"><p>caf\xe9</p>", "café"},
      {"a declaration wins over bytes that would be UTF-8",
       "<html><HEAD><META CHARSET=\"ISO-8859-1\"></HEAD><p>caf\xc3\xa9</p>", "caf\u00c3\u00a9"},
      {"an http-equiv charset",
       "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">"
       "<p>\xcf\xf0\xe8</p>",
       "При"},
      {"a UTF-8 byte-order mark", "\xef\xbb\xbf<p>café</p>", "café"},
      {"UTF-16LE with byte-order mark", utf16(u"\uFEFF<p>café 日本</p>", false), "café 日本"},
      {"UTF-16BE with byte-order mark", utf16(u"\uFEFF<p>café 日本</p>", true), "café 日本"},
      {"UTF-16 ignores a charset inside",
       utf16(u"\uFEFF<meta charset=\"iso-8859-1\"><p>café</p>", false), "café"},
      {"UTF-16 ending in NULs", utf16(u"\uFEFF<p>caf\u00e9</p>Ab\0\0"sv, false), "café\nAb"},
      {"UTF-8 ending in NULs", std::string("<p>café</p>\0\0\0"sv), "café"},
      {"bytes that are not UTF-8 read as Latin-1", "<p>caf\xe9</p>", "café"},
  });
}

TEST(HtmlText, BlockElementsBecomeSingleLineBreaks) {
  // Block edges that meet give one break however many there are, while each br counts by itself:
  // two give an empty line, but one at the end of a block merges with the block's own break. Cells
  // are parted by tabs. An empty cell keeps its tab before a later cell, as in "a\t\tc", but a
  // row's trailing tabs are dropped.
  expectCases({
      {"paragraphs", "<p>a</p><p>b</p>", "a\nb"},
      {"nested blocks", "<div><div><p>a</p></div></div>\n<div>b</div>", "a\nb"},
      {"empty blocks", "<p></p><div> </div><p>a</p><p></p><div></div>", "a"},
      {"list", "<ul><li>one</li><li>two</li></ul>after", "one\ntwo\nafter"},
      {"headings and rules", "<h1>T</h1>text<hr>more<h6>end</h6>", "T\ntext\nmore\nend"},
      {"inline elements", "a<b>b</b><i>c</i><a href=\"x\">d</a>", "abcd"},
      {"br", "a<br>b", "a\nb"},
      {"two br", "a<br><br>b", "a\n\nb"},
      {"br ending a block", "<div>a<br></div><div>b</div>", "a\nb"},
      {"br between blocks", "<div>a</div><br><div>b</div>", "a\n\nb"},
      {"leading and trailing br", "<br>a<br>", "a"},
      {"table",
       "<table>\n <tr>\n  <th>h1</th>\n  <th> h2 </th>\n </tr>\n"
       " <tr><td>a</td><td></td><td>c</td></tr>\n</table>",
       "h1\th2\na\t\tc"},
      {"cells holding paragraphs, as office suites write them",
       "<table><tr><td><p>a</p></td><td><p>b</p><p>b2</p></td></tr>"
       "<tr><td></td><td><p>d</p></td></tr></table>",
       "a\tb\nb2\n\td"},
      {"empty cells ending a row",
       "<table><tr><td>a</td><td></td></tr><tr><td>c</td></tr></table>x", "a\nc\nx"},
  });
}

TEST(HtmlText, CollapsesWhitespaceExceptInPreAndTextarea) {
  // Runs shrink to one space and vanish at block edges. Inside pre and textarea they stay, across
  // inline tags too: "a ", " b " and "  c" join with two and then three spaces. In pre, the line
  // break right after the start tag goes, and CR or CRLF becomes LF.
  expectCases({
      {"runs", "<p>  a \n\t b  </p>", "a b"},
      {"between inline elements", "<span>a</span> <span>b</span>\n<b>c</b>", "a b c"},
      {"source line breaks", "<p>\n  line one\n  line two\n</p>", "line one line two"},
      {"around blocks", "x <div> y </div> z", "x\ny\nz"},
      {"non-breaking spaces stay", "a&nbsp;&nbsp;b", "a\u00A0\u00A0b"},
      {"pre", "<p>x</p><pre>  a  b\n\tc</pre><p>y</p>", "x\n  a  b\n\tc\ny"},
      {"line break after the pre start tag", "<pre>\nx\r\ny\rz\n</pre>", "x\ny\nz"},
      {"textarea", "<textarea>x  y\n z</textarea>", "x  y\n z"},
      {"inline inside pre", "<pre>a <b> b </b>  c</pre>", "a  b   c"},
  });
}

TEST(HtmlText, SkipsHeadScriptsStylesTemplatesAndComments) {
  // The paragraph inside the script's string must not be taken for markup. The single break in the
  // result comes from the end of the shown paragraph; the template, comment and style after it add
  // nothing.
  EXPECT_EQ(read("<html><head><title>T</title><style>p { color: red }</style>"
                 "<script>var x = '<p>no</p>';</script></head><body>"
                 "<script>alert(1)</script><p>shown</p><template><p>t</p></template>"
                 "<!-- a comment --><style>b {}</style>too</body></html>"),
            "shown\ntoo");
}

TEST(HtmlText, DecodesCharacterReferences) {
  // Covers named, decimal and hexadecimal references. An unknown name stays as written, ampersand
  // included.
  EXPECT_EQ(read("&amp; &lt;b&gt; &quot;q&quot; &#233; &#x65E5; &eacute; &mdash; &unknown;"),
            "& <b> \"q\" é 日 é — &unknown;");
}

// libxml2 2.9 loses a lead byte when it switches to Latin-1 right after '&' (found by fuzzing).
TEST(HtmlText, TextIsUtf8EvenWhenTheParserSwitchesEncodingMidReference) {
  const auto text = read("<p>a&\xff\xff b</p>");
  ASSERT_TRUE(text.has_value());
  // Either reading is accepted, as both are valid UTF-8. A raw FF byte never is, so it must not
  // come through.
  EXPECT_TRUE(*text == "a&\uFFFD\u00FF b" || *text == "a&\u00FF\u00FF b") << *text;
}

TEST(HtmlText, NothingToParseIsAbsent) {
  EXPECT_EQ(read(""), std::nullopt);
  // Three NULs count as no input, just like the empty string, and give no result rather than an
  // empty text.
  EXPECT_EQ(read("\0\0\0"sv), std::nullopt);
}

TEST(HtmlText, HostileInputEndsInBoundedText) {
  std::string garbage;
  // The fixed seed makes every run try the same bytes, so a failure can be repeated. Unsigned
  // arithmetic wraps, which the generator relies on.
  std::uint32_t state = 12345;
  for (int i = 0; i < 200'000; ++i) {
    state = state * 1664525 + 1013904223;
    // Uses the top byte, because the low bits of such a generator repeat after short cycles.
    garbage += static_cast<char>(state >> 24);
  }
  std::string deep;
  // Leaves 200,000 elements open inside one another, which would strain code that recurses once
  // per level.
  for (int i = 0; i < 100'000; ++i) deep += "<div><span>";
  deep += "x";
  std::string unclosed;
  for (int i = 0; i < 50'000; ++i) unclosed += "<p a=\"<table>";

  for (const std::string& html : {garbage, deep, unclosed}) {
    const auto text = read(html);
    if (text) {
      // A byte that cannot be decoded may turn into U+FFFD, which takes three bytes in UTF-8,
      // hence the factor. Having no result at all is accepted here.
      EXPECT_LE(text->size(), 3 * html.size());
    }
  }
  // Deep nesting alone is no reason to give up: this input must still yield a result.
  EXPECT_TRUE(read(deep).has_value());
}

}  // namespace
}  // namespace ravelstash
