// The primary selection of headless sway (wl-copy --primary as the other side) and of the test
// compositor (ext-data-control-v1), recorded after a rest and kept in step with the clipboard.
#include <poll.h>

#include "capture/clipboard_monitor.h"
#include "capture/history_store.h"
#include "capture/selection_monitor.h"
#include "platform/posix/worker_thread.h"
#include "platform/primary_selection.h"
#include "platform/thumbnailer/linux_decoders.h"
#include "settings/settings.h"
#include "support/fake_defaults_store.h"
#include "support/fake_login_items.h"
#include "support/fake_main_queue.h"
#include "wayland/wayland_fixture.h"

namespace ravelstash::testing {
namespace {

// Runs both monitors over one pasteboard, one history and one queue, as keeping the two selections
// in step needs. Real time passes only while waiting for other processes; the rest of a selection
// is measured on the fake queue's clock, which a test moves by hand.
class SelectionTest : public WaylandFixture {
 protected:
  void SetUp() override {
    WaylandFixture::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    // primary() dereferences this pointer unchecked, so setting up stops here when there is none.
    ASSERT_NE(pasteboard->primarySelection(), nullptr) << "sway gives the primary selection";
    store = std::make_unique<HistoryStore>(settings);
    monitor = std::make_unique<ClipboardMonitor>(*pasteboard, *store, settings, queue,
                                                 decoders.all(), decoding);
    // The selection monitor is given references to the clipboard monitor and the store, so it is
    // made last.
    selection = std::make_unique<SelectionMonitor>(primary(), *monitor, *store, settings, queue);
    monitor->start();
    selection->start();
  }
  void TearDown() override {
    // Taken down in the reverse order, each before what it refers to. The base comes last because
    // both monitors use its pasteboard.
    selection.reset();
    monitor.reset();
    store.reset();
    WaylandFixture::TearDown();
  }

  PrimarySelection& primary() { return *pasteboard->primarySelection(); }

  bool turnUntil(const std::function<bool()>& done) {
    const auto deadline = Clock::now() + kGenerous;
    // The condition is tested before the first turn, so one that already holds costs no wait.
    while (!done()) {
      if (Clock::now() >= deadline) return false;
      pollfd descriptors[] = {{pasteboard->fileDescriptor(), POLLIN, 0},
                              {pasteboard->captureDescriptor(), POLLIN, 0},
                              {pasteboard->selectionCaptureDescriptor(), POLLIN, 0}};
      poll(descriptors, 3, 20);
      pasteboard->processEvents();
      pasteboard->deliverCaptures();
      // Captures of the clipboard and of the primary selection are delivered separately. Without
      // this call a selection's read would never be finished, and rest() would wait until its
      // deadline.
      pasteboard->deliverSelectionCaptures();
      queue.runPending();
    }
    return true;
  }

  // Another client holding `text` as the primary selection once this returns, counted: wl-copy
  // on sway, our test owner on the test compositor.
  ChildProcess select(const std::string& text) {
    // Taken before the owner starts, so that its change cannot slip by between the start and the
    // wait.
    const std::int64_t before = primary().changeCount();
    // For wl-copy the text goes through a file, which sh receives as $0, so no character of it
    // needs quoting. The exec makes wl-copy the very process that the returned handle holds, with
    // no shell in between.
    ChildProcess copy =
        GetParam() == Compositor::test
            ? ChildProcess({RS_WAYLAND_TEST_OWNER_PATH, "--primary-only", "--text",
                            "text/plain;charset=utf-8", text},
                           true)
            : ChildProcess({"sh", "-c", "exec wl-copy --primary --foreground <\"$0\"",
                            writeFile("selection", text)},
                           true);
    EXPECT_TRUE(turnUntil([&] { return primary().changeCount() != before; }));
    return copy;
  }
  // Another client's copy to the clipboard, recorded once this returns.
  ChildProcess copy(const std::string& text) {
    // The wait is for the history to grow, so this helper suits only a text that makes a new
    // entry: one that replaced an entry would leave the size as it was and time out.
    const std::size_t before = history().size();
    ChildProcess owner = GetParam() == Compositor::test ? startOwner({"--text", "text/plain", text})
                                                        : copyWithWlCopy("text/plain", text);
    EXPECT_TRUE(turnUntil([&] { return history().size() > before && !monitor->isBusy(); }));
    return owner;
  }

  // The rest passes, in virtual time, and the reads it starts come back.
  void rest(Seconds rest = SelectionMonitor::kRest) {
    // The order matters: pending changes are taken in first, so that the rest they start lies
    // within the time that is then advanced.
    pasteboard->processEvents();
    queue.advance(rest);
    EXPECT_TRUE(turnUntil([&] { return !selection->isBusy() && !monitor->isBusy(); }));
  }

  std::vector<std::string> history() const {
    std::vector<std::string> texts;
    // Gives the first type of the first item of each entry, newest entry first.
    for (const auto& entry : store->items.get())
      texts.emplace_back(entry.representations()[0][0].data.view());
    return texts;
  }

  FakeDefaultsStore defaults;
  FakeLoginItems loginItems;
  Settings settings{defaults, loginItems};
  FakeMainQueue queue;
  LinuxDecoders decoders;
  WorkerThread decoding;
  // Declared after the settings, queue, decoders and worker thread they use, and so destroyed
  // before them even if TearDown did not reset them.
  std::unique_ptr<HistoryStore> store;
  std::unique_ptr<ClipboardMonitor> monitor;
  std::unique_ptr<SelectionMonitor> selection;
};

TEST_P(SelectionTest, StepsMakeOneEntryOnceTheSelectionRests) {
  settings.recordSelection = true;
  std::vector<ChildProcess> steps;
  // Each select returns only when its change was counted, so the monitor has seen three separate
  // selections. The vector keeps all the handles until the test ends.
  for (const char* step : {"one", "one two", "one two three"}) steps.push_back(select(step));
  // The fake clock has not moved yet, so a slow machine cannot make an entry appear early.
  EXPECT_TRUE(history().empty()) << "not before the rest";
  rest();
  EXPECT_EQ(history(), std::vector<std::string>{"one two three"});
  EXPECT_EQ(log.count("Captured selection"), 1u);

  steps.push_back(select("two three"));  // shrunk after a pause: takes the entry's place
  rest();
  // The new selection is a part of the old one, so it replaces "one two three" and the history
  // still holds a single entry.
  EXPECT_EQ(history(), std::vector<std::string>{"two three"});
}

TEST_P(SelectionTest, BlankAndSecretSelectionsAreSkipped) {
  settings.recordSelection = true;
  {
    const ChildProcess blank = select("   \n ");
    rest();
  }
  const std::int64_t before = primary().changeCount();
  const ChildProcess secret = startOwner({"--primary", "--text", "text/plain", "hunter2", "--text",
                                          "x-kde-passwordManagerHint", "secret"});
  // The primary selection has a count of its own, so its change is waited for explicitly before
  // the rest begins.
  ASSERT_TRUE(turnUntil([&] { return primary().changeCount() != before; }));
  rest();
  EXPECT_TRUE(history().empty());
  // An empty history alone could also mean that nothing was noticed. The two log lines show that
  // each selection was seen and left out for its own reason.
  EXPECT_TRUE(log.find("Skipping selection of white space only"));
  EXPECT_TRUE(log.find("Skipping transient/concealed selection"));
}

TEST_P(SelectionTest, InStepBothWaysWithoutLoopsOrDoubleEntries) {
  settings.recordSelection = true;
  settings.syncSelection = true;
  // The literal is split because a hex escape takes in every hex digit that follows: unsplit, the
  // c of "cted" would become part of the byte before it.
  const ChildProcess selected = select(
      "sel\xc3\xa9"
      "cted");
  rest();
  EXPECT_EQ(paste("text/plain;charset=utf-8").bytes,
            "sel\xc3\xa9"
            "cted");
  // One more second on the fake clock gives an echo from the clipboard time to be recorded as a
  // second entry, if there were one.
  rest(Seconds(1));
  EXPECT_EQ(history(), std::vector<std::string>{"sel\xc3\xa9"
                                                "cted"})
      << "recorded once";

  // Taken before the copy, so that a count raised by our own offer of the primary selection would
  // show below.
  const std::int64_t selectionCount = primary().changeCount();
  const ChildProcess copied = copy("copied");
  EXPECT_EQ(paste("text/plain", true).bytes, "copied");
  rest(Seconds(1));
  EXPECT_EQ(primary().changeCount(), selectionCount) << "our own selection is no change";
  EXPECT_EQ(history(), (std::vector<std::string>{"copied",
                                                 "sel\xc3\xa9"
                                                 "cted"}));
  // Still the one capture from the beginning: the text we offered as the primary selection was not
  // captured in its turn.
  EXPECT_EQ(log.count("Captured selection"), 1u);
}

TEST_P(SelectionTest, BothSettingsOffChangeNothing) {
  const ChildProcess selected = select("ignored");
  rest(Seconds(1));
  const ChildProcess copied = copy("copied");
  // The single entry is the clipboard's copy, which is recorded without either setting; the
  // selection left none.
  EXPECT_EQ(history().size(), 1u);
  // The other client still holds the primary selection, so the later copy was not carried over to
  // it.
  EXPECT_EQ(paste("text/plain;charset=utf-8", true).bytes, "ignored");
  EXPECT_EQ(log.count("selection"), 0u);
}

INSTANTIATE_TEST_SUITE_P(, SelectionTest,
                         ::testing::Values(Compositor::sway, Compositor::swayWlr, Compositor::test),
                         compositorName);

}  // namespace
}  // namespace ravelstash::testing
