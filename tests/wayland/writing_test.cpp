// Writing: what we put on the clipboard is served to other clients byte for byte, to several at
// once, without one that stops reading holding up the rest; and as the primary selection.
#include <gmock/gmock.h>

#include "support/image_fixtures.h"
#include "wayland/wayland_fixture.h"

namespace ravelstash::testing {
namespace {

using ::testing::ElementsAre;

using WritingTest = WaylandFixture;

Representation representation(const std::string& type, const std::string& bytes) {
  return {type, Bytes(bytes)};
}

TEST_P(WritingTest, OurEntryIsServedByteForByteToEveryReader) {
  const std::string large = randomBytes(20 << 20, 5);
  const auto encoded = fixtures::png(32, 32);
  const std::string png(encoded.begin(), encoded.end());
  // The second list adds only the type the first lacks.
  pasteboard->writeObjects(
      {{representation("text/plain", "hi"), representation("application/x-blob", large),
        representation("image/png", png)},
       {representation("text/plain", "second"), representation("text/html", "<p>hi</p>")}});
  const std::vector<std::string> types = {"text/plain", "application/x-blob", "image/png",
                                          "text/html"};
  EXPECT_EQ(pasteboard->types(), types);
  const auto items = pasteboard->pasteboardItems();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0]->types(), types);
  EXPECT_EQ(items[0]->dataForType("text/plain", 1 << 20)->view(), "hi");
  EXPECT_EQ(paste("").bytes, "text/plain\napplication/x-blob\nimage/png\ntext/html\n");

  EXPECT_EQ(paste("text/plain").bytes, "hi");
  EXPECT_EQ(paste("text/html").bytes, "<p>hi</p>");
  const Output picture = paste("image/png");
  EXPECT_EQ(picture.exitStatus, 0);
  EXPECT_TRUE(picture.bytes == png);

  // Several at once, the large one twice.
  ChildProcess first = startReader("application/x-blob");
  ChildProcess second = startReader("application/x-blob");
  ChildProcess third = startReader("image/png");
  ASSERT_TRUE(serveReaders({&first, &second, &third}));
  EXPECT_EQ(first.output().size(), large.size());
  EXPECT_TRUE(first.output() == large);
  EXPECT_TRUE(second.output() == large);
  EXPECT_TRUE(third.output() == png);
}

TEST_P(WritingTest, ReaderThatStopsReadingHoldsUpNobody) {
  const std::string large = randomBytes(20 << 20, 6);
  pasteboard->writeObjects(
      {{representation("application/x-blob", large), representation("text/plain", "meanwhile")}});
  // Its output is never read: it stops taking ours once its own pipe is full.
  ChildProcess stalled = startReader("application/x-blob");
  ChildProcess reader = startReader("application/x-blob");
  ASSERT_TRUE(serveReaders({&reader}));
  EXPECT_TRUE(reader.output() == large);
  EXPECT_EQ(paste("text/plain").bytes, "meanwhile");
  EXPECT_FALSE(stalled.exitStatus()) << "it was still blocked while the others were served";
}

TEST_P(WritingTest, OurEntryOfferedAsPrimaryIsNoClipboardChange) {
  pasteboard->writeObjects({{representation("text/plain", "primary too")}});
  const std::int64_t written = pasteboard->changeCount();
  ASSERT_TRUE(pasteboard->offerClipboardAsPrimary());
  EXPECT_EQ(pasteboard->changeCount(), written);
  EXPECT_EQ(paste("text/plain", true).bytes, "primary too");
  EXPECT_EQ(paste("text/plain").bytes, "primary too");

  // Once another client owns the clipboard there is nothing of ours to offer.
  const ChildProcess owner = startOwner({"--text", "text/plain", "theirs"});
  EXPECT_FALSE(pasteboard->offerClipboardAsPrimary());
}

INSTANTIATE_TEST_SUITE_P(, WritingTest,
                         ::testing::Values(Compositor::sway, Compositor::swayWlr, Compositor::test),
                         compositorName);

}  // namespace
}  // namespace ravelstash::testing
