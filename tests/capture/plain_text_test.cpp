/*
 * Checks which text a captured entry yields as plain text, and under which types such text is
 * offered. Entries come from offers on the fake pasteboard, and the table-driven cases compare the
 * text with an optional, so having no text stays distinct from having an empty one. The last test
 * needs no pasteboard: it calls the function that builds the offered representations directly.
 */
#include "capture/plain_text.h"

#include "capture_fixture.h"
#include "support/image_fixtures.h"

namespace ravelstash {
namespace {

using PlainText = CaptureFixture;

TEST_F(PlainText, OfEachKindOfEntry) {
  // The reader turns the escape \'e9 into é, drops the font table and the bold group's markup, and
  // makes \par a line break, which gives "café bold", a newline and "line".
  const std::string rtf = R"({\rtf1\ansi {\fonttbl\f0 Helvetica;}\f0 caf\'e9 {\b bold}\par line})";
  const std::string html = "<p>from <b>html</b></p><ul><li>one</li><li>two</li></ul>";
  const std::string png = bytes(fixtures::png(8, 8));
  struct Case {
    const char* name;
    std::vector<FakePasteboard::Item> items;
    // An empty optional means the entry has no plain text, while "" is a text like any other; the
    // "empty text" case depends on the difference.
    std::optional<std::string> text;
  };
  const std::vector<Case> cases = {
      {"utf-8 text whole, untrimmed, rich text ignored",
       {{{"text/html", html}, {"UTF8_STRING", "  two\n lines \n"}}},
       "  two\n lines \n"},
      {"rtf only: the reader's text", {{{"text/rtf", rtf}}}, "caf\u00e9 bold\nline"},
      {"html only: the reader's text", {{{"text/html", html}}}, "from html\none\ntwo"},
      {"invalid utf-8 falls back to the rich text",
       {{{"UTF8_STRING", "bad \xff"}, {"text/rtf", rtf}}},
       "caf\u00e9 bold\nline"},
      {"the first item with a text decides",
       {{{"application/x-other", "?"}}, {{"UTF8_STRING", "second"}}, {{"UTF8_STRING", "third"}}},
       "second"},
      {"empty text", {{{"UTF8_STRING", ""}}}, ""},
      {"files: decoded paths, one per line",
       {{{"text/uri-list", "file:///home/me/a%20b.txt\r\nfile:///tmp/caf%C3%A9\r\n"}}},
       "/home/me/a b.txt\n/tmp/caf\u00e9"},
      {"a path that cannot stand on a line as text keeps its URL",
       {{{"text/uri-list", "file:///tmp/two%0Alines\r\nfile:///tmp/latin%E9\r\nfile:///ok\r\n"}}},
       "file:///tmp/two%0Alines\nfile:///tmp/latin%E9\n/ok"},
      {"image: none, even with text beside it",
       {{{"image/png", png}, {"UTF8_STRING", "alt text"}}},
       std::nullopt},
      {"other content: none", {{{"application/x-other", "data"}}}, std::nullopt},
      {"unreadable rich text only is other content: none",
       {{{"text/rtf", "not rtf"}}},
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto item = capture(c.items);
    ASSERT_TRUE(item.has_value());
    EXPECT_EQ(item->plainText(decoders_.richText), c.text);
    // hasPlainText() gets no rich text reader, yet must agree with plainText() in every case,
    // including the RTF that cannot be read.
    EXPECT_EQ(item->hasPlainText(), c.text.has_value()) << "told from the kind alone";
  }
}

// With decoding put off, the entry has to count as an image from the start. Otherwise the "x"
// offered beside the picture would pass for its text until the thumbnail came.
TEST_F(PlainText, ImageAwaitingItsThumbnailHasNone) {
  pasteboard_.setContents({{{"image/png", bytes(fixtures::png(8, 8))}, {"UTF8_STRING", "x"}}});
  const auto item =
      ClipboardItem::capture(pasteboard_, 1 << 20, decoders_, ClipboardItem::ImageDecoding::later);
  ASSERT_TRUE(item.has_value());
  EXPECT_FALSE(item->hasPlainText());
  EXPECT_EQ(item->plainText(decoders_.richText), std::nullopt);
}

TEST_F(PlainText, OfferedUnderTheTextTypesUtf8FirstAndLatin1OnlyWhenItFits) {
  struct Case {
    const char* name;
    std::string text;
    // Without a value no STRING offer is expected at all.
    std::optional<std::string> latin1;
  };
  const std::vector<Case> cases = {
      {"ascii", "plain\ttext\n", "plain\ttext\n"},
      {"latin-1 letters and the last latin-1 character", "caf\u00e9 \u00ff", "caf\xe9 \xff"},
      {"a euro sign has no latin-1 form", "5 \u20ac", std::nullopt},
      {"U+0100 is just past latin-1", "\u0100", std::nullopt},
      {"a combining accent is no latin-1 letter", "e\u0301", std::nullopt},
      {"empty", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Representation> expected = {{"UTF8_STRING", Bytes(c.text)},
                                            {"text/plain;charset=utf-8", Bytes(c.text)},
                                            {"text/plain", Bytes(c.text)}};
    // This tests for presence, not for content: empty text still gets an empty STRING offer, last
    // in the list. "5 €" gets just the three UTF-8 offers, as the comparison covers count and
    // order.
    if (c.latin1) expected.push_back({"STRING", Bytes(*c.latin1)});
    EXPECT_EQ(plain_text::representations(c.text), expected);
  }
}

}  // namespace
}  // namespace ravelstash
