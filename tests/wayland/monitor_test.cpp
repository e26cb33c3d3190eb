// The clipboard monitor over the real Wayland clipboard of headless sway: wl-copy's copies are
// recorded, marked ones are not, our write-back is not, and a copy whose program quits is kept.
#include <poll.h>
#include <signal.h>

#include "capture/clipboard_monitor.h"
#include "capture/history_store.h"
#include "paste/paste_service.h"
#include "platform/linux/linux_decoders.h"
#include "platform/linux/worker_thread.h"
#include "settings/settings.h"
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

using Entry = std::vector<std::pair<std::string, std::string>>;

class MonitorTest : public WaylandFixture {
 protected:
  void SetUp() override {
    WaylandFixture::SetUp();
    if (HasFatalFailure()) return;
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

  FakeInputSynthesizer input([this] { return queue.now(); });
  FakeWorkspace workspace;
  FakeKeyboardLayout layout;
  PasteService service(*monitor, *store, settings, {input, workspace, layout, queue});
  service.copyToPasteboard(store->items.get()[0]);
  settle();
  EXPECT_EQ(entries(), 1u);
  EXPECT_TRUE(paste("application/x-blob").bytes == large);
  EXPECT_EQ(paste("text/plain").bytes, "hi");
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

INSTANTIATE_TEST_SUITE_P(, MonitorTest, ::testing::Values(Compositor::sway), compositorName);

}  // namespace
}  // namespace ravelstash::testing
