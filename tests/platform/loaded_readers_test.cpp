/*
 * Checks an object that takes a list of candidate module paths and answers questions about content
 * through the module it loads: type descriptions, file icons and text from HTML. With a usable
 * module the answers must equal those of the readers linked into the test. Without one,
 * descriptions and HTML text are absent and the icon is a generic one, while RTF is still read.
 */
#include "platform/content/loaded_readers.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/content/gio_type_descriptions.h"
#include "platform/content/html_text.h"
#include "support/fake_log.h"

namespace ravelstash {
namespace {

// The span only views the caller's characters, so the text must outlive it.
std::span<const std::uint8_t> bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The module built beside the program answers as the readers linked here do.
TEST(LoadedReaders, TheModuleAnswersAsTheReadersItHolds) {
  // The first path does not exist, so the module is found only if a failed candidate leads on to
  // the next.
  LoadedReaders readers({"/nonexistent/ravelstash-readers.so", RS_READERS_MODULE_PATH});
  GioTypeDescriptions types;
  EXPECT_EQ(readers.description("image/bmp"), types.description("image/bmp"));
  EXPECT_TRUE(readers.description("image/bmp").has_value());
  EXPECT_EQ(readers.description("UTF8_STRING"), std::nullopt);
  EXPECT_EQ(readers.iconForFile("/nonexistent/notes.txt"),
            types.iconForFile("/nonexistent/notes.txt"));
  const std::string html = "<p>Meeting <b>notes</b> &amp; agenda</p>";
  EXPECT_EQ(readers.plainTextFromHtml(bytes(html)), HtmlText::plainText(bytes(html)));
  EXPECT_EQ(readers.plainTextFromRtf(bytes(R"({\rtf1\ansi Invoice 42})")), "Invoice 42");
  EXPECT_TRUE(readers.loaded());
}

TEST(LoadedReaders, WithoutTheModuleContentHasNoDescriptionAndItSaysSoOnce) {
  FakeLog log;
  LoadedReaders readers({"/nonexistent/ravelstash-readers.so"});
  EXPECT_EQ(readers.description("image/bmp"), std::nullopt);
  EXPECT_EQ(readers.iconForFile("/etc/hostname"), ThemeIcon{{"text-x-generic"}});
  EXPECT_EQ(readers.plainTextFromHtml(bytes("<p>text</p>")), std::nullopt);
  EXPECT_EQ(readers.plainTextFromRtf(bytes(R"({\rtf1\ansi still read})")), "still read");
  EXPECT_FALSE(readers.loaded());
  int said = 0;
  for (const auto& line : log.lines()) {
    if (line.message.find("content readers module cannot be loaded") != std::string::npos) ++said;
  }
  // Several calls went unanswered, yet the failure is logged once and not per call.
  EXPECT_EQ(said, 1);
}

}  // namespace
}  // namespace ravelstash
