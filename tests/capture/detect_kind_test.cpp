#include <filesystem>

#include "capture_fixture.h"
#include "support/image_fixtures.h"

namespace ravelstash {
namespace {

using DetectKind = CaptureFixture;
using Kind = ClipboardItem::Kind;

template <typename T>
const T& as(const Kind& kind) {
  static const T kEmpty{};
  const T* value = std::get_if<T>(&kind.value);
  EXPECT_NE(value, nullptr) << "kind is case " << kind.value.index();
  return value ? *value : kEmpty;
}

TEST_F(DetectKind, FileUrlBeatsAPictureOfTheFile) {
  const auto kind = this->kind({{{"image/png", bytes(fixtures::png(8, 8))},
                                 {"public.file-url", "file:///tmp/picture.png"}}});
  EXPECT_EQ(as<Kind::Files>(kind).urls, std::vector<std::string>{"file:///tmp/picture.png"});
}

TEST_F(DetectKind, FileUrlsOfEveryItemInOrderWithTheFirstOnesIcon) {
  const std::string folder = std::filesystem::temp_directory_path().string();
  const auto kind = this->kind({{{"public.file-url", "file://" + folder}},
                                {{"public.file-url", "file:///tmp/missing.pdf"}}});
  const auto& files = as<Kind::Files>(kind);
  EXPECT_EQ(files.urls, (std::vector<std::string>{"file://" + folder, "file:///tmp/missing.pdf"}));
  EXPECT_EQ(files.icon, types_.iconForFile(folder));
}

TEST_F(DetectKind, LinuxFileListsGiveOneUrlPerFileLine) {
  struct Case {
    const char* type;
    std::string data;
    std::vector<std::string> urls;
  };
  const std::vector<Case> cases = {
      {"text/uri-list",
       "# comment\r\nfile:///a%20b.txt\r\nhttps://example.org/\r\nfile:///c&d\r\n",
       {"file:///a%20b.txt", "file:///c&d"}},
      {"x-special/gnome-copied-files",
       std::string("copy\nfile:///x\nfile:///y\0", 25),
       {"file:///x", "file:///y"}},
      {"x-special/gnome-copied-files", "cut\nfile:///only", {"file:///only"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.data);
    EXPECT_EQ(as<Kind::Files>(kind({{{c.type, c.data}, {"UTF8_STRING", "text"}}})).urls, c.urls);
  }
}

TEST_F(DetectKind, UrlThatIsNotUtf8OrNotAUrlContributesNothing) {
  const auto kind = this->kind({{{"public.file-url", "file:///caf\xe9"}},
                                {{"public.file-url", "not a url"}, {"UTF8_STRING", "words"}}});
  EXPECT_EQ(as<Kind::Text>(kind).preview, "words");
}

TEST_F(DetectKind, ImageThumbnailFillsTheRowsBoxAtTheScreensDensityAndNoMore) {
  const struct {
    int width, height;
    double scale;
    int thumbWidth, thumbHeight;
  } cases[] = {
      {1200, 600, 2, 216, 108},   // the box's height decides: 54 points at 2 pixels each
      {1200, 100, 2, 240, 20},    // its width decides
      {1200, 600, 1, 108, 54},    // an ordinary screen needs a quarter of the pixels
      {1200, 600, 10, 480, 240},  // never more than 480 pixels on a side
      {40, 30, 2, 40, 30},        // small images are not enlarged
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " at " +
                 std::to_string(c.scale));
    decoders_.displayScale = c.scale;
    const auto kind = this->kind(
        {{{"UTF8_STRING", "caption"}, {"image/png", bytes(fixtures::png(c.width, c.height))}}});
    const auto& image = as<Kind::Image>(kind);
    ASSERT_TRUE(image.thumbnail);
    EXPECT_EQ(image.pixelSize, (PixelSize{double(c.width), double(c.height)}));
    EXPECT_EQ(image.thumbnail->pixelWidth, c.thumbWidth);
    EXPECT_EQ(image.thumbnail->pixelHeight, c.thumbHeight);
    EXPECT_DOUBLE_EQ(image.thumbnail->pointWidth, c.thumbWidth / c.scale);
  }
}

TEST_F(DetectKind, UndecodableImagesArePassedOverInImageTypeOrder) {
  // The PNG comes first in the list of image types, so it is tried before the TIFF even though
  // the owner listed the TIFF first; it cannot be read, so the TIFF decides.
  const auto kind = this->kind(
      {{{"image/tiff", bytes(fixtures::tiff(30, 20))}, {"image/png", "\x89PNG\r\n\x1a\n broken"}}});
  EXPECT_EQ(as<Kind::Image>(kind).pixelSize, (PixelSize{30, 20}));
}

TEST_F(DetectKind, DecompressionBombIsUndecodable) {
  const auto kind = this->kind(
      {{{"image/png", bytes(fixtures::pngBomb(100000, 100000))}, {"UTF8_STRING", "fallback"}}});
  EXPECT_EQ(as<Kind::Text>(kind).preview, "fallback");
}

TEST_F(DetectKind, TextPreviewAndCount) {
  const std::string thousand = "  " + std::string(998, 'a');
  const auto text = as<Kind::Text>(kind({{{"UTF8_STRING", thousand}}}));
  EXPECT_EQ(text.preview, std::string(300, 'a'));
  EXPECT_EQ(text.characterCount, 1000);

  struct Case {
    std::string text;
    std::string preview;
    std::int64_t count;
  };
  const std::vector<Case> cases = {
      {" \n\t \r\n ", "(whitespace)", 6},
      {"", "(whitespace)", 0},
      {"\n  two\nlines  \n", "two\nlines", 15},
  };
  for (const auto& c : cases) {
    const auto t = as<Kind::Text>(kind({{{"text/plain;charset=UTF-8", c.text}}}));
    EXPECT_EQ(t.preview, c.preview);
    EXPECT_EQ(t.characterCount, c.count);
  }
}

TEST_F(DetectKind, TextSourcesInOrderOfPreference) {
  const std::string rtf = R"({\rtf1\ansi {\fonttbl\f0 Helvetica;}\f0 from rtf})";
  const std::string html = "<p>from <b>html</b></p>";
  struct Case {
    const char* name;
    FakePasteboard::Item item;
    std::string preview;
  };
  const std::vector<Case> cases = {
      {"utf-8 text first", {{"text/html", html}, {"UTF8_STRING", "plain"}}, "plain"},
      {"bare text/plain only without utf-8 types",
       {{"text/plain", "bare"}, {"UTF8_STRING", "utf8"}},
       "utf8"},
      {"bare text/plain as the last resort", {{"text/plain", "bare"}}, "bare"},
      {"invalid utf-8 falls to rtf",
       {{"UTF8_STRING", "bad \xff"}, {"text/rtf", rtf}, {"text/html", html}},
       "from rtf"},
      {"unreadable rtf falls to html",
       {{"UTF8_STRING", "bad \xc0\x80"}, {"text/rtf", "not rtf"}, {"text/html", html}},
       "from html"},
      {"rich text ending in NULs", {{"text/rtf", rtf + std::string(3, '\0')}}, "from rtf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(as<Kind::Text>(kind({c.item})).preview, c.preview);
  }
}

TEST_F(DetectKind, FirstItemWithTextDecides) {
  const auto kind = this->kind(
      {{{"UTF8_STRING", "\xff"}}, {{"UTF8_STRING", "second"}}, {{"UTF8_STRING", "third"}}});
  EXPECT_EQ(as<Kind::Text>(kind).preview, "second");
}

TEST_F(DetectKind, OtherContentIsDescribedOrNamed) {
  EXPECT_EQ(as<Kind::Other>(kind({{{"application/x-ravelstash-unknown", "?"}}})).description,
            "application/x-ravelstash-unknown");
  const auto described = as<Kind::Other>(kind({{{"image/bmp", "BM"}}})).description;
  EXPECT_EQ(described, types_.description("image/bmp").value());
  EXPECT_NE(described, "image/bmp");
}

}  // namespace
}  // namespace ravelstash
