// The clipboard monitor over the real Wayland clipboard of headless sway: wl-copy's copies are
// recorded, marked ones are not, our write-back is not, and a copy whose program quits is kept;
// owners that write each type in one call, as Qt does, are recorded whole.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>

#include "capture/clipboard_monitor.h"
#include "capture/history_store.h"
#include "paste/paste_service.h"
#include "platform/posix/file_descriptor.h"
#include "platform/posix/worker_thread.h"
#include "platform/thumbnailer/linux_decoders.h"
#include "settings/settings.h"
#include "support/clipboard_entry.h"
#include "support/fake_defaults_store.h"
#include "support/fake_input_synthesizer.h"
#include "support/fake_keyboard_layout.h"
#include "support/fake_login_items.h"
#include "support/fake_main_queue.h"
#include "support/fake_workspace.h"
#include "support/image_fixtures.h"
#include "wayland/wayland_fixture.h"

namespace ravelstash::testing {
namespace {

class MonitorTest : public WaylandFixture {
 protected:
  void SetUp() override {
    WaylandFixture::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    store = std::make_unique<HistoryStore>(settings);
    monitor = std::make_unique<ClipboardMonitor>(*pasteboard, *store, settings, queue,
                                                 decoders.all(), decoding);
    monitor->start();
  }
  void TearDown() override {
    monitor.reset();
    store.reset();
    WaylandFixture::TearDown();
  }

  // One turn of the program's event loop.
  void turn() {
    pollfd descriptors[] = {{pasteboard->fileDescriptor(), POLLIN, 0},
                            {pasteboard->captureDescriptor(), POLLIN, 0},
                            {decoding.fileDescriptor(), POLLIN, 0}};
    poll(descriptors, 3, 20);
    pasteboard->processEvents();
    pasteboard->deliverCaptures();
    decoding.deliver();
    queue.runPending();
  }
  bool turnUntil(const std::function<bool()>& done) {
    const auto deadline = Clock::now() + kGenerous;
    while (!done() && Clock::now() < deadline) turn();
    return done();
  }
  // Turns until the monitor has looked at the latest change and finished with it.
  void settle() {
    const std::int64_t count = pasteboard->changeCount();
    turn();
    turnUntil([&] { return !monitor->isBusy() && pasteboard->changeCount() == count; });
  }

  // The newest entry's first list of types and bytes; empty without one.
  Entry frontEntry() const {
    Entry result;
    if (store->items.get().empty()) return result;
    for (const auto& r : store->items.get()[0].representations().at(0)) {
      result.emplace_back(r.type, std::string(r.data.view()));
    }
    return result;
  }
  std::size_t entries() const { return store->items.get().size(); }

  // Our write-back of the newest entry, read by another client type by type.
  void expectServedBack(const Entry& entry) {
    FakeInputSynthesizer input([this] { return queue.now(); });
    FakeWorkspace workspace;
    FakeKeyboardLayout layout;
    PasteService service(*monitor, *store, settings, {input, workspace, layout, queue});
    service.copyToPasteboard(store->items.get()[0]);
    settle();
    expectSameEntry(pasted(entry), entry);
  }

  // Each type of `entry` as another client reads the clipboard now.
  Entry pasted(const Entry& entry) {
    Entry result;
    for (const auto& [type, bytes] : entry) result.emplace_back(type, paste(type).bytes);
    return result;
  }

  FakeDefaultsStore defaults;
  FakeLoginItems loginItems;
  Settings settings{defaults, loginItems};
  FakeMainQueue queue;
  LinuxDecoders decoders;
  WorkerThread decoding;
  std::unique_ptr<HistoryStore> store;
  std::unique_ptr<ClipboardMonitor> monitor;
};

TEST_P(MonitorTest, WlCopysCopyIsRecordedExactly) {
  const auto encoded = fixtures::png(40, 30);
  const std::string png(encoded.begin(), encoded.end());
  const ChildProcess copy = copyWithWlCopy("image/png", png);
  ASSERT_TRUE(turnUntil([&] { return entries() == 1 && !monitor->isBusy(); }));
  EXPECT_EQ(frontEntry(), (Entry{{"image/png", png}}));
  const auto* image = std::get_if<ClipboardItem::Kind::Image>(&store->items.get()[0].kind().value);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->pixelSize, (PixelSize{40, 30}));
}

TEST_P(MonitorTest, MarkedCopyIsNotRecorded) {
  const ChildProcess secret = startOwner(
      {"--text", "text/plain", "hunter2", "--text", "x-kde-passwordManagerHint", "secret"});
  settle();
  EXPECT_EQ(entries(), 0u);
  const ChildProcess copy = copyWithWlCopy("application/x-test", "after");
  ASSERT_TRUE(turnUntil([&] { return entries() == 1; }));
  EXPECT_EQ(frontEntry(), (Entry{{"application/x-test", "after"}}));
}

TEST_P(MonitorTest, OwnWriteBackIsNotRecordedAndReadsBackExactly) {
  const std::string large = randomBytes(3 << 20, 9);
  const ChildProcess owner = startOwner(
      {"--file", "application/x-blob", writeFile("blob", large), "--text", "text/plain", "hi"});
  ASSERT_TRUE(turnUntil([&] { return entries() == 1; }));

  expectServedBack({{"application/x-blob", large}, {"text/plain", "hi"}});
  EXPECT_EQ(entries(), 1u);
  settle();
  EXPECT_EQ(entries(), 1u) << "reading our content back is no change";
}

TEST_P(MonitorTest, CopyOfAKilledWlCopyIsServedOn) {
  const std::string blob = randomBytes(1 << 20, 4);
  ChildProcess copy = copyWithWlCopy("application/x-blob", blob);
  ASSERT_TRUE(turnUntil([&] { return entries() == 1; }));
  const std::int64_t recorded = pasteboard->changeCount();
  copy.sendSignal(SIGKILL);
  ASSERT_TRUE(turnUntil([&] {
    return pasteboard->changeCount() > recorded + 1 && !pasteboard->types().empty();
  })) << "its leaving, then the entry offered again";
  EXPECT_EQ(pasteboard->types(), std::vector<std::string>{"application/x-blob"});
  EXPECT_TRUE(paste("application/x-blob").bytes == blob);
  settle();
  EXPECT_EQ(entries(), 1u) << "our own offer is not recorded";
}

TEST_P(MonitorTest, QtProgramsImageIsRecordedWholeEveryType) {
  // Room for every type Qt offers for this image, the uncompressed ones too.
  settings.maxItemSizeMB = 100;
  // Wayland takes a copy only from the client a key press went to: a keyboard for the headless
  // seat, and a key typed into Qt's window.
  const std::string keys = directory + "/keys";
  ASSERT_EQ(mkfifo(keys.c_str(), 0600), 0);
  ChildProcess keyboard({RS_WAYLAND_KEYBOARD_PATH, keys});
  const FileDescriptor typing(open(keys.c_str(), O_WRONLY | O_CLOEXEC));
  ASSERT_TRUE(keyboard.waitForLine("ready", kGenerous)) << keyboard.output();
  ChildProcess qt({RS_QT_IMAGE_OWNER_PATH, "--wayland", "--size", "1600x1200"});
  ASSERT_TRUE(qt.waitForLine("focused", kGenerous)) << "sway gave the Qt window the keyboard";
  ASSERT_EQ(write(typing.get(), "v\n", 2), 2);
  ASSERT_TRUE(qt.waitForLine("ready", kGenerous)) << qt.output();
  ASSERT_TRUE(turnUntil([&] { return entries() == 1 && !monitor->isBusy(); }));
  const Entry recorded = frontEntry();
  std::string types;
  for (const auto& [type, bytes] : recorded) types += type + "\n";
  EXPECT_EQ(types, paste("").bytes) << "every type Qt offers, in its order";
  EXPECT_GT(recorded.size(), 10u);
  // Qt makes each type anew on request, the same bytes for the same image.
  expectSameEntry(recorded, pasted(recorded));
  const auto* image = std::get_if<ClipboardItem::Kind::Image>(&store->items.get()[0].kind().value);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->pixelSize, (PixelSize{1600, 1200}));
}

// Owners that write each type in one blocking call and close, as Qt's clipboard does: a type
// is whole only when the descriptor they write to blocks.
using WholeWriteTest = MonitorTest;

TEST_P(WholeWriteTest, OwnerWritingEachTypeOnceIsRecordedAndServedWhole) {
  const auto encoded = fixtures::png(40, 30);
  Entry images = {{"image/png", std::string(encoded.begin(), encoded.end())}};
  for (const char* type :
       {"image/bmp", "image/jpeg", "image/tiff", "image/webp", "image/gif",
        "image/x-portable-pixmap", "image/x-portable-graymap", "image/x-portable-bitmap",
        "image/x-xbitmap", "image/x-xpixmap", "image/vnd.microsoft.icon", "image/x-icns",
        "image/avif", "image/heic", "image/x-tga", "image/vnd.wap.wbmp"}) {
    images.emplace_back(type, randomBytes((70 << 10) + images.size() * (40 << 10), images.size()));
  }
  const std::vector<std::pair<std::string, Entry>> offers = {
      {"2 MiB beside a text",
       {{"application/x-blob", randomBytes(2 << 20, 3)},
        {"text/plain;charset=utf-8", "beside it"}}},
      {"an image in 17 types", images},
  };
  for (const auto& [name, offer] : offers) {
    SCOPED_TRACE(name);
    std::vector<std::string> arguments = {"--once"};
    for (const auto& [type, bytes] : offer) {
      const std::string file = "offered-" + std::to_string(arguments.size());
      arguments.insert(arguments.end(), {"--file", type, writeFile(file, bytes)});
    }
    const std::size_t before = entries();
    ChildProcess owner = startOwner(arguments);
    ASSERT_TRUE(turnUntil([&] { return entries() == before + 1 && !monitor->isBusy(); }));
    expectSameEntry(frontEntry(), offer);
    EXPECT_EQ(owner.output().find("short "), std::string::npos) << owner.output();
    expectServedBack(offer);
  }
}

INSTANTIATE_TEST_SUITE_P(, MonitorTest, ::testing::Values(Compositor::sway, Compositor::swayWlr),
                         compositorName);
INSTANTIATE_TEST_SUITE_P(, WholeWriteTest,
                         ::testing::Values(Compositor::sway, Compositor::swayWlr, Compositor::test),
                         compositorName);

}  // namespace
}  // namespace ravelstash::testing
