// The clipboard monitor over the real X11 clipboard: what other programs copy is recorded
// exactly, what they mark is not, and misbehaving owners cost a bounded time.
#include <algorithm>

#include "paste/paste_service.h"
#include "support/fake_input_synthesizer.h"
#include "support/fake_keyboard_layout.h"
#include "support/fake_workspace.h"
#include "support/image_fixtures.h"
#include "x11/monitor_fixture.h"
#include "x11/raw_requestor.h"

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
  PasteService service(*monitor, *store, settings, {input, workspace, layout, queue});
  service.copyToPasteboard(store->items.get()[0]);
  captureNow();
  EXPECT_EQ(store->items.get().size(), 1u);

  EXPECT_EQ(pasteWithXclip("application/x-blob").bytes, large);
  EXPECT_EQ(pasteWithXclip("UTF8_STRING").bytes, "hi");
  captureNow();
  EXPECT_EQ(store->items.get().size(), 1u) << "reading our content back is no change";
}

// The monitor watching, as the program runs it: reports of changes become looks on the queue.
class KeepingTest : public MonitorFixture {
 protected:
  void SetUp() override {
    MonitorFixture::SetUp();
    monitor->start();
  }

  // One turn of the program's event loop.
  void turn() {
    pasteboard->processEvents();
    queue.runPending();
    deliverBackgroundWork(std::chrono::milliseconds(20));
  }

  bool turnUntil(const std::function<bool()>& done) {
    const auto deadline = Clock::now() + kGenerous;
    while (!done() && Clock::now() < deadline) turn();
    return done();
  }
};

TEST_F(KeepingTest, CopyOfAProgramThatQuitsIsServedOnByteForByte) {
  const std::string large = randomBytes(3 << 20, 4);
  ChildProcess owner =
      startOwner({"--text", "text/html", "<b>kept</b>", "--file", "application/x-blob",
                  writeFile("blob", large), "--text", "UTF8_STRING", "kept"});
  ASSERT_TRUE(turnUntil([&] { return store->items.get().size() == 1; }));
  const std::int64_t recorded = pasteboard->changeCount();
  owner.stop();
  ASSERT_TRUE(turnUntil([&] { return !itemTypes().empty(); }));
  EXPECT_GT(pasteboard->changeCount(), recorded + 1) << "its leaving, then our offer";
  EXPECT_EQ(itemTypes(),
            (std::vector<std::string>{"text/html", "application/x-blob", "UTF8_STRING"}));
  EXPECT_EQ(pasteWithXclip("text/html").bytes, "<b>kept</b>");
  EXPECT_EQ(pasteWithXclip("application/x-blob").bytes, large);
  EXPECT_EQ(pasteWithXclip("UTF8_STRING").bytes, "kept");
  turn();
  EXPECT_EQ(store->items.get().size(), 1u) << "our own offer is not recorded";
  EXPECT_FALSE(monitor->isBusy());
}

TEST_F(KeepingTest, SecretOfAProgramThatQuitsLeavesTheClipboardEmpty) {
  const ChildProcess earlier = copyWithXclip("UTF8_STRING", "earlier");
  ASSERT_TRUE(turnUntil([&] { return store->items.get().size() == 1; }));
  ChildProcess owner =
      startOwner({"--text", "UTF8_STRING", "hunter2", "--text", "x-kde-passwordManagerHint", "1"});
  const std::int64_t copied = pasteboard->changeCount();
  turnUntil([&] { return !monitor->isBusy(); });
  owner.stop();
  ASSERT_TRUE(turnUntil([&] { return pasteboard->changeCount() == copied + 1; }));
  turnUntil([&] { return !monitor->isBusy(); });
  EXPECT_EQ(pasteboard->changeCount(), copied + 1);
  EXPECT_TRUE(itemTypes().empty());
}

TEST_F(KeepingTest, ProgramHandingItsCopyOverIsAnsweredOnceItIsHeld) {
  RawRequestor quitting(*pasteboard);
  quitting.whileWaiting = [this] {
    queue.runPending();
    deliverBackgroundWork(std::chrono::milliseconds(10));
  };
  const xcb_atom_t manager = quitting.atom("CLIPBOARD_MANAGER");
  const xcb_atom_t saveTargets = quitting.atom("SAVE_TARGETS");
  const xcb_atom_t property = quitting.atom("_TEST_SAVED");

  // The request comes straight after the copy, before any look at it.
  ChildProcess owner = startOwner({"--text", "UTF8_STRING", "handed over"});
  EXPECT_EQ(quitting.convertSelection(manager, saveTargets, property), property);
  EXPECT_EQ(store->items.get().size(), 1u);
  EXPECT_TRUE(turnUntil([&] { return owner.exitStatus().has_value(); }))
      << "its clipboard was taken over";
  EXPECT_EQ(pasteWithXclip("UTF8_STRING").bytes, "handed over");

  // A secret is refused and stays with its program.
  ChildProcess secret =
      startOwner({"--text", "UTF8_STRING", "hunter2", "--text", "x-kde-passwordManagerHint", "1"});
  EXPECT_EQ(quitting.convertSelection(manager, saveTargets, property), XCB_ATOM_NONE);
  EXPECT_FALSE(secret.exitStatus());
  EXPECT_EQ(store->items.get().size(), 1u);

  // With keeping turned off the selection is let go.
  EXPECT_NE(quitting.ownerOf(manager), XCB_WINDOW_NONE);
  settings.keepClipboardContent = false;
  EXPECT_EQ(quitting.ownerOf(manager), XCB_WINDOW_NONE);
}

TEST_F(KeepingTest, AnotherClipboardManagerIsLeftAlone) {
  monitor.reset();
  ChildProcess other(
      {RS_TEST_OWNER_PATH, "--selection", "CLIPBOARD_MANAGER", "--text", "UTF8_STRING", "x"});
  ASSERT_TRUE(other.waitForLine("ready", kGenerous));
  monitor = std::make_unique<ClipboardMonitor>(*pasteboard, *store, settings, queue, decoders.all(),
                                               decoding);
  monitor->start();
  settings.keepClipboardContent = false;
  settings.keepClipboardContent = true;
  EXPECT_EQ(std::ranges::count_if(log.lines,
                                  [](const std::string& line) {
                                    return line.find("Another clipboard manager holds") !=
                                           std::string::npos;
                                  }),
            1);
  RawRequestor requestor(*pasteboard);
  EXPECT_EQ(requestor.convertSelection(requestor.atom("CLIPBOARD_MANAGER"),
                                       requestor.atom("TARGETS"), requestor.atom("_TEST")),
            requestor.atom("_TEST"))
      << "the other manager still answers";
}

}  // namespace
}  // namespace ravelstash::testing
