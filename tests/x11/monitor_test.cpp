// The clipboard monitor over the real X11 clipboard: what other programs copy is recorded
// exactly, what they mark is not, and misbehaving owners cost a bounded time.
#include "paste/paste_service.h"
#include "support/fake_input_synthesizer.h"
#include "support/fake_keyboard_layout.h"
#include "support/fake_workspace.h"
#include "support/image_fixtures.h"
#include "x11/monitor_fixture.h"

namespace ravelstash::testing {
namespace {

using MonitorTest = MonitorFixture;
using Entry = MonitorFixture::Entry;

TEST_F(MonitorTest, AnotherProgramsCopyIsRecordedWithItsExactTypesAndBytes) {
  const auto encoded = fixtures::png(40, 30);
  const std::string png(encoded.begin(), encoded.end());
  const std::string text = "caf\xc3\xa9 \xe2\x80\x94 tail\n";
  const ChildProcess owner =
      startOwner({"--text", "text/html", "<b>x</b>", "--file", "image/png",
                  writeFile("picture.png", png), "--text", "UTF8_STRING", text});
  captureNow();
  EXPECT_EQ(frontEntry(),
            (Entry{{"text/html", "<b>x</b>"}, {"image/png", png}, {"UTF8_STRING", text}}));
  ASSERT_EQ(store->items.get().size(), 1u);
  const auto* image = std::get_if<ClipboardItem::Kind::Image>(&store->items.get()[0].kind().value);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->pixelSize, (PixelSize{40, 30}));
}

TEST_F(MonitorTest, MarkedContentIsNotRecorded) {
  for (const char* marker : {"x-kde-passwordManagerHint", "org.nspasteboard.ConcealedType",
                             "org.nspasteboard.TransientType"}) {
    SCOPED_TRACE(marker);
    const ChildProcess owner =
        startOwner({"--text", "UTF8_STRING", "hunter2", "--text", marker, "secret"});
    captureNow();
    EXPECT_TRUE(store->items.get().empty());
  }
}

TEST_F(MonitorTest, ImageOfTwentyMebibytesIsCaptured) {
  // An uncompressed TIFF just under the default 20 MiB limit.
  const auto tiff = fixtures::tiff(2582, 2582);
  ASSERT_GT(tiff.size(), 19u << 20);
  ASSERT_LT(tiff.size(), 20u << 20);
  const ChildProcess owner = startOwner(
      {"--file", "image/tiff", writeFile("big.tiff", std::string(tiff.begin(), tiff.end()))});
  captureNow();
  ASSERT_EQ(store->items.get().size(), 1u);
  EXPECT_EQ(store->items.get()[0].byteCount(), static_cast<std::int64_t>(tiff.size()));
  const auto* image = std::get_if<ClipboardItem::Kind::Image>(&store->items.get()[0].kind().value);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->pixelSize, (PixelSize{2582, 2582}));
}

TEST_F(MonitorTest, ACopyEndsTheCaptureOfASilentOwnerAndIsRecorded) {
  ChildProcess owner = startOwner({"--silent", "UTF8_STRING"});
  monitor->checkForChanges();
  ASSERT_TRUE(owner.waitForLine("ignored UTF8_STRING", kGenerous)) << "the capture is waiting";
  EXPECT_TRUE(monitor->isBusy());

  const ChildProcess xclip = copyWithXclip("UTF8_STRING", "next");
  captureNow();
  EXPECT_EQ(frontEntry(), (Entry{{"UTF8_STRING", "next"}}));
  EXPECT_EQ(store->items.get().size(), 1u);
  EXPECT_TRUE(log.find("Abandoned reading clipboard type UTF8_STRING: the clipboard changed"));
}

TEST_F(MonitorTest, OwnWriteBackIsNotRecordedAndReadsBackExactly) {
  const std::string large = randomBytes(19 << 20, 9);
  const ChildProcess owner = startOwner(
      {"--file", "application/x-blob", writeFile("blob", large), "--text", "UTF8_STRING", "hi"});
  captureNow();
  ASSERT_EQ(store->items.get().size(), 1u);

  FakeInputSynthesizer input([this] { return queue.now(); });
  FakeWorkspace workspace;
  FakeKeyboardLayout layout;
  PasteService service(*monitor, *store, settings, {input, workspace, layout, queue, *pasteboard});
  service.copyToPasteboard(store->items.get()[0]);
  captureNow();
  EXPECT_EQ(store->items.get().size(), 1u);

  EXPECT_EQ(pasteWithXclip("application/x-blob").bytes, large);
  EXPECT_EQ(pasteWithXclip("UTF8_STRING").bytes, "hi");
  captureNow();
  EXPECT_EQ(store->items.get().size(), 1u) << "reading our content back is no change";
}

}  // namespace
}  // namespace ravelstash::testing
