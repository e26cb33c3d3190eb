#include <set>

#include "capture/search_text.h"
#include "capture_fixture.h"
#include "support/image_fixtures.h"

namespace ravelstash {
namespace {

using Capture = CaptureFixture;

std::vector<std::pair<std::string, std::size_t>> shape(const ClipboardItem& item) {
  std::vector<std::pair<std::string, std::size_t>> result;
  for (const auto& list : item.representations()) {
    for (const auto& r : list) result.emplace_back(r.type, r.data.size());
    result.emplace_back("|", 0);  // end of an inner list
  }
  return result;
}

TEST_F(Capture, NothingToCaptureGivesNone) {
  EXPECT_FALSE(capture({}));
  EXPECT_FALSE(capture({{{"a", std::nullopt}, {"b", std::nullopt}}, {}}));
}

TEST_F(Capture, KeepsWhatFitsTheBudgetInOrder) {
  struct Case {
    const char* name;
    std::int64_t budget;
    std::vector<FakePasteboard::Item> items;
    std::vector<std::pair<std::string, std::size_t>> kept;  // empty: none
  };
  const std::string b80(80, 'x'), b30(30, 'y'), b20(20, 'z');
  const std::vector<Case> cases = {
      {"a later, smaller type still fits",
       100,
       {{{"a", b80}, {"b", b30}, {"c", b20}}},
       {{"a", 80}, {"c", 20}, {"|", 0}}},
      {"one type over the whole budget",
       50,
       {{{"big", b80}, {"small", b30}}},
       {{"small", 30}, {"|", 0}}},
      {"zero-length data is kept",
       10,
       {{{"empty", ""}, {"t", "0123456789"}}},
       {{"empty", 0}, {"t", 10}, {"|", 0}}},
      {"an item giving nothing leaves no trace",
       100,
       {{{"refused", std::nullopt}}, {{"b", b30}}},
       {{"b", 30}, {"|", 0}}},
      {"items and types keep the owner's order",
       1000,
       {{{"z", b20}, {"a", b30}}, {{"m", b80}}},
       {{"z", 20}, {"a", 30}, {"|", 0}, {"m", 80}, {"|", 0}}},
      {"budget of zero", 0, {{{"empty", ""}}}, {}},
      {"negative budget", -5, {{{"a", b20}}}, {}},
      {"everything over the budget", 10, {{{"a", b20}}, {{"b", b30}}}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto item = capture(c.items, c.budget);
    if (c.kept.empty()) {
      EXPECT_FALSE(item);
      continue;
    }
    ASSERT_TRUE(item);
    EXPECT_EQ(shape(*item), c.kept);
    std::int64_t total = 0;
    for (const auto& [type, size] : c.kept) total += static_cast<std::int64_t>(size);
    EXPECT_EQ(item->byteCount(), total);
    EXPECT_LE(item->byteCount(), c.budget);
  }
}

TEST_F(Capture, BudgetOfZeroOrLessReadsNothing) {
  capture({{{"a", "x"}}}, 0);
  capture({{{"a", "x"}}}, -1);
  EXPECT_TRUE(pasteboard_.reads().empty());
}

TEST_F(Capture, ReachingTheBudgetEndsTheScanButKeepsWhatWasGathered) {
  const auto item = capture({{{"a", "12345"}, {"b", "1"}}, {{"c", "1"}}}, 5);
  ASSERT_TRUE(item);
  EXPECT_EQ(shape(*item), (std::vector<std::pair<std::string, std::size_t>>{{"a", 5}, {"|", 0}}));
  EXPECT_EQ(pasteboard_.reads(), std::vector<std::string>{"a"});
}

TEST_F(Capture, TypeListedTwiceByOneItemIsReadOnceButOncePerItem) {
  const auto item = capture({{{"t", "one"}, {"t", "dup"}, {"u", "x"}}, {{"t", "two"}}});
  ASSERT_TRUE(item);
  EXPECT_EQ(pasteboard_.reads(), (std::vector<std::string>{"t", "u", "t"}));
  ASSERT_EQ(item->representations().size(), 2u);
  EXPECT_EQ(item->representations()[0].size(), 2u);
  EXPECT_EQ(item->representations()[0][0].data.view(), "one");
  EXPECT_EQ(item->representations()[1][0].data.view(), "two");
}

TEST_F(Capture, SameContentSameHashDifferentIdentity) {
  const std::vector<FakePasteboard::Item> content = {{{"UTF8_STRING", "hello"}, {"x", "1"}}};
  const auto first = capture(content);
  const auto second = capture(content);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->contentHash(), second->contentHash());
  EXPECT_NE(first->id(), second->id());
  EXPECT_LE(first->date(), second->date());
}

TEST_F(Capture, HashTellsApartContentThatDiffersOnlyInStructure) {
  const std::vector<std::vector<FakePasteboard::Item>> contents = {
      {{{"ab", "c"}}}, {{{"a", "bc"}}}, {{{"a", "b"}, {"c", ""}}}, {{{"a", "b"}}, {{"c", ""}}},
      {{{"a", "b"}}},  {{{"a", "B"}}},
  };
  std::set<std::int64_t> hashes;
  for (const auto& content : contents) hashes.insert(capture(content)->contentHash());
  EXPECT_EQ(hashes.size(), contents.size());
}

// Chromium, GTK and xterm add a target that names the copy, not the content; copying the same
// text twice must still be one entry, and the target must still be kept for writing back.
TEST_F(Capture, TargetsNamingTheCopyDoNotCountAsContent) {
  const auto hashWith = [&](const std::string& identityType, const std::string& value) {
    const auto item = capture({{{"UTF8_STRING", "same"}, {identityType, value}, {"x", "1"}}});
    EXPECT_EQ(item->representations()[0][1].type, identityType);
    return item->contentHash();
  };
  for (const char* type : {"chromium/x-internal-source-rfh-token", "GTK_TEXT_BUFFER_CONTENTS",
                           "CLIENT_WINDOW", "PROCESS"}) {
    SCOPED_TRACE(type);
    EXPECT_EQ(hashWith(type, "copy one"), hashWith(type, "copy two"));
  }
  EXPECT_NE(hashWith("text/html", "copy one"), hashWith("text/html", "copy two"));
  // Content alone, with and without the naming target: the same.
  EXPECT_EQ(capture({{{"UTF8_STRING", "same"}}})->contentHash(),
            capture({{{"UTF8_STRING", "same"}, {"CLIENT_WINDOW", "4"}}})->contentHash());
}

// Equal bytes under several types are one buffer; the budget still counts each type.
TEST_F(Capture, TypesWithEqualBytesShareOneBuffer) {
  const std::string text(1000, 't');
  const auto item = capture({{{"UTF8_STRING", text},
                              {"text/html", "<b>" + text + "</b>"},
                              {"text/plain;charset=utf-8", text},
                              {"STRING", text}},
                             {{"text/plain", text}}});
  ASSERT_TRUE(item);
  const auto& first = item->representations()[0];
  ASSERT_EQ(first.size(), 4u);
  EXPECT_TRUE(first[2].data.sharesBufferWith(first[0].data));
  EXPECT_TRUE(first[3].data.sharesBufferWith(first[0].data));
  EXPECT_FALSE(first[1].data.sharesBufferWith(first[0].data));
  EXPECT_EQ(first[2].data.view(), text);
  // Another pasteboard item keeps its own.
  EXPECT_FALSE(item->representations()[1][0].data.sharesBufferWith(first[0].data));
  EXPECT_EQ(item->byteCount(), static_cast<std::int64_t>(5 * text.size() + 7));
}

TEST_F(Capture, CopiesShareTheBytes) {
  const auto item = capture({{{"a", std::string(1000, 'x')}}});
  ASSERT_TRUE(item);
  const ClipboardItem copy = *item;  // NOLINT(performance-unnecessary-copy-initialization)
  EXPECT_TRUE(
      copy.representations()[0][0].data.sharesBufferWith(item->representations()[0][0].data));
  EXPECT_EQ(copy.id(), item->id());
}

}  // namespace
}  // namespace ravelstash

namespace ravelstash {
namespace {

// What typing in the panel finds an entry by, made when it is captured.
TEST_F(Capture, SearchTextIsTheFoldedTextPathsOrWhatTheRowSays) {
  struct Case {
    const char* name;
    std::vector<FakePasteboard::Item> items;
    std::vector<const char*> found, notFound;  // filters
  };
  const std::vector<Case> cases = {
      {"text", {{{"UTF8_STRING", "Crème Brûlée recipe"}}}, {"creme", "BRULEE recipe"}, {"tart"}},
      {"rich text only, as its reader gives it",
       {{{"text/rtf", R"({\rtf1\ansi Invoice {\b N\'b0 42} for Stra\'dfe 5})"}}},
       {"invoice 42", "strasse"},
       {"rtf1", "ansi"}},
      {"HTML only, without its markup",
       {{{"text/html", "<p>Meeting <b>notes</b> &amp; agenda</p>"}}},
       {"meeting notes", "agenda"},
       {"<b>", "amp"}},
      {"files, by name and path",
       {{{"text/uri-list", "file:///home/ada/Documents/R%C3%A9sum%C3%A9.pdf\r\n"}}},
       {"resume.pdf", "documents"},
       {"%c3"}},
      {"an image, by what its row says",
       {{{"image/png", bytes(fixtures::png(4, 3))}}},
       {"image", "4 \u00d7 3", "3 px"},
       {"png", "5"}},
  };
  for (const Case& c : cases) {
    const auto item = capture(c.items);
    ASSERT_TRUE(item.has_value()) << c.name;
    for (const char* filter : c.found) {
      EXPECT_TRUE(item->searchText().matches(search_text::words(filter)))
          << c.name << ": " << filter << " in \"" << item->searchText().text() << "\"";
    }
    for (const char* filter : c.notFound) {
      EXPECT_FALSE(item->searchText().matches(search_text::words(filter)))
          << c.name << ": " << filter << " in \"" << item->searchText().text() << "\"";
    }
  }
}

TEST_F(Capture, ImageDecodedLaterIsFoundByItsSizeFromThen) {
  pasteboard_.setContents({{{"image/png", bytes(fixtures::png(40, 30))}}});
  const auto pending =
      ClipboardItem::capture(pasteboard_, 20 << 20, decoders_, ClipboardItem::ImageDecoding::later);
  ASSERT_TRUE(pending.has_value());
  EXPECT_FALSE(pending->searchText().matches(search_text::words("40")));
  const ClipboardItem decoded =
      pending->withKind(ClipboardItem::detectKind(pending->representations(), decoders_));
  EXPECT_TRUE(decoded.searchText().matches(search_text::words("image 40 30")))
      << decoded.searchText().text();
}

}  // namespace
}  // namespace ravelstash
