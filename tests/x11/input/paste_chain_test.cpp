// Choosing an entry on a real X server: the entry is back on the clipboard byte for byte and
// the window that was in front receives Ctrl+V.
#include <gtest/gtest.h>

#include <poll.h>

#include <algorithm>

#include "capture/clipboard_monitor.h"
#include "capture/history_store.h"
#include "paste/paste_service.h"
#include "platform/posix/worker_thread.h"
#include "platform/thumbnailer/linux_decoders.h"
#include "platform/x11/x11_input_synthesizer.h"
#include "platform/x11/x11_keyboard_layout.h"
#include "platform/x11/x11_pasteboard.h"
#include "platform/x11/x11_workspace.h"
#include "settings/settings.h"
#include "support/fake_defaults_store.h"
#include "support/fake_login_items.h"
#include "support/fake_main_queue.h"
#include "x11/input/input_fixture.h"

namespace ravelstash::testing {
namespace {

// Both the xclip that copies and the one that reads back use this target, so the bytes compared at
// the end belong to the same type.
constexpr auto kType = "text/plain;charset=utf-8";

class PasteChainTest : public InputFixture {
 protected:
  void SetUp() override {
    InputFixture::SetUp();
    // Started before any test window exists, so every one is managed and the activation under test
    // goes through openbox.
    startWindowManager();
    // Opened by display name instead of sharing `connection`, so pumpUntil alone does not serve
    // it; the tests drive it themselves.
    pasteboard = X11Pasteboard::open(server->display());
    ASSERT_TRUE(pasteboard);
    input = std::make_unique<X11InputSynthesizer>(*connection);
    workspace = std::make_unique<X11Workspace>(*connection);
    layout = std::make_unique<X11KeyboardLayout>(*connection);
    store = std::make_unique<HistoryStore>(settings);
    monitor = std::make_unique<ClipboardMonitor>(*pasteboard, *store, settings, queue,
                                                 decoders.all(), decoding);
    service = std::make_unique<PasteService>(*monitor, *store, settings,
                                             PasteServices{*input, *workspace, *layout, queue});
  }
  // Users go before what they were built on: the service refers to the monitor and store, and the
  // adapters to the fixture's `connection`.
  void TearDown() override {
    service.reset();
    monitor.reset();
    store.reset();
    layout.reset();
    workspace.reset();
    input.reset();
    pasteboard.reset();
    InputFixture::TearDown();
  }

  // What another program reads from the clipboard as `type`, while we serve it.
  std::string pasteElsewhere(const std::string& type) {
    // The reader runs beside us because its request is answered by our own processEvents; waiting
    // for it to exit first would leave both sides waiting.
    ChildProcess reader({"env", "DISPLAY=" + server->display(), "xclip", "-o", "-selection",
                         "clipboard", "-t", type});
    const auto deadline = Clock::now() + kGenerous;
    while (!reader.exitStatus() && Clock::now() < deadline) {
      pollfd fds[] = {{pasteboard->fileDescriptor(), POLLIN, 0},
                      {reader.outputDescriptor(), POLLIN, 0}};
      // Once the reader's output has ended its descriptor is -1 and only the pasteboard is polled.
      // Its exit wakes neither descriptor, so the 20 ms limit lets the loop notice it.
      poll(fds, reader.outputDescriptor() < 0 ? 1 : 2, 20);
      pasteboard->processEvents();
      reader.readAvailable();
    }
    // Picks up what was printed between the last read in the loop and the exit that ended it.
    reader.readAvailable();
    return reader.output();
  }

  FakeDefaultsStore defaults;
  FakeLoginItems loginItems;
  Settings settings{defaults, loginItems};
  FakeMainQueue queue;
  LinuxDecoders decoders;
  WorkerThread decoding;
  std::unique_ptr<X11Pasteboard> pasteboard;
  std::unique_ptr<X11InputSynthesizer> input;
  std::unique_ptr<X11Workspace> workspace;
  std::unique_ptr<X11KeyboardLayout> layout;
  std::unique_ptr<HistoryStore> store;
  std::unique_ptr<ClipboardMonitor> monitor;
  std::unique_ptr<PasteService> service;
};

TEST_F(PasteChainTest, ChoiceGoesBackOnTheClipboardAndIsPastedIntoTheEarlierWindow) {
  // Multi-byte UTF-8, a newline, a tab and two control bytes: trimming, re-encoding or filtering
  // anywhere on the way shows in the final comparison.
  const std::string entry = "caf\xc3\xa9 \xe2\x80\x94 entry\n\twith bytes \x01\x7f";
  const xcb_window_t editor = client->createWindow();
  // The entry travels as `$0`, so the shell never parses its bytes, and printf '%s' adds no
  // newline. xclip stays behind to serve the selection, so its output is redirected to keep it
  // from holding our pipe open.
  ASSERT_EQ(run({"sh", "-c",
                 "printf '%s' \"$0\" | xclip -selection clipboard -t '" + std::string(kType) +
                     "' >/dev/null 2>&1",
                 entry}),
            0);
  ASSERT_TRUE(pumpUntil([&] {
    monitor->checkForChanges();
    pasteboard->deliverCaptures();
    return store->items.get().size() == 1;
  }));
  const ClipboardItem chosen = store->items.get()[0];

  // Something else is in front now, as the panel is when an entry is chosen.
  const xcb_window_t other = client->createWindow();
  workspace->activate(WindowRef{other});
  ASSERT_TRUE(pumpUntil([&] { return workspace->isActive(WindowRef{other}); }));
  client->keyPresses.clear();

  service->copyAndPaste(chosen, WindowRef{editor});
  // The window manager activates asynchronously; the first check's 0.12 s of real time is
  // what it normally has, and virtual time gives it none, so wait for it here.
  ASSERT_TRUE(pumpUntil([&] { return workspace->isActive(WindowRef{editor}); }));
  // Runs the service's delayed work in virtual time. Advancing before the editor is active would
  // let those checks run out while the window manager is still working.
  queue.advance(Seconds(1.1));
  constexpr xcb_keycode_t kVKey = 55;
  // Searches afresh on each call, because waitUntil appends to `keyPresses` and would invalidate a
  // kept iterator. Matching the keycode skips the press of Ctrl itself.
  const auto vPress = [&] {
    return std::find_if(client->keyPresses.begin(), client->keyPresses.end(),
                        [&](const auto& press) { return press.detail == kVKey; });
  };
  ASSERT_TRUE(client->waitUntil([&] { return vPress() != client->keyPresses.end(); }, kGenerous));
  EXPECT_EQ(vPress()->event, editor);
  EXPECT_EQ(vPress()->state, XCB_MOD_MASK_CONTROL) << "Ctrl and nothing else";

  EXPECT_EQ(pasteElsewhere(kType), entry);
  monitor->checkForChanges();
  EXPECT_EQ(store->items.get().size(), 1u) << "our own write is not recorded again";
}

}  // namespace
}  // namespace ravelstash::testing
