// The mouse selection (PRIMARY) recorded and kept in step with the clipboard, against xclip, our
// test owner, xdotool's pointer and a real xterm.
#include <gtest/gtest.h>
#include <poll.h>

#include "capture/selection_monitor.h"
#include "platform/x11/x11_primary_selection.h"
#include "x11/monitor_fixture.h"

namespace ravelstash::testing {
namespace {

class SelectionTest : public MonitorFixture {
 protected:
  void SetUp() override {
    MonitorFixture::SetUp();
    selection = std::make_unique<SelectionMonitor>(primary(), *monitor, *store, settings, queue);
    monitor->start();
    selection->start();
  }
  void TearDown() override {
    run("xdotool mouseup 1");
    selection.reset();
    MonitorFixture::TearDown();
  }

  X11PrimarySelection& primary() { return pasteboard->primary(); }

  static int run(const std::string& command) { return std::system(command.c_str()); }

  // Another program selects `text` (xclip owning PRIMARY); returns once it is counted.
  ChildProcess select(const std::string& text) {
    const std::int64_t before = primary().changeCount();
    ChildProcess xclip(
        {"xclip", "-quiet", "-selection", "primary", "-i", writeFile("selection", text)}, true);
    EXPECT_TRUE(waitUntil([&] { return primary().changeCount() != before; }));
    return xclip;
  }

  // Handles the connection's events and the primary selection's reads until `done` holds.
  bool waitUntil(const std::function<bool()>& done) {
    const auto deadline = Clock::now() + kGenerous;
    while (!done()) {
      if (Clock::now() >= deadline) return false;
      pollfd descriptors[] = {{pasteboard->fileDescriptor(), POLLIN, 0},
                              {primary().captureDescriptor(), POLLIN, 0},
                              {pasteboard->captureDescriptor(), POLLIN, 0}};
      ::poll(descriptors, 3, 50);
      pasteboard->processEvents();
      primary().deliverCaptures();
      pasteboard->deliverCaptures();
    }
    return true;
  }

  // Lets `rest` of virtual time pass, as the event loop would, and waits for the read it starts.
  void rest(Seconds rest = SelectionMonitor::kRest) {
    pasteboard->processEvents();  // the reports of changes
    queue.advance(rest);
    EXPECT_TRUE(waitUntil([&] { return !selection->isBusy() && !monitor->isBusy(); }));
  }

  std::vector<std::string> history() const {
    std::vector<std::string> texts;
    for (const auto& entry : store->items.get())
      texts.emplace_back(entry.representations()[0][0].data.view());
    return texts;
  }

  std::size_t selectionReads() const { return log.count("Captured selection"); }

  std::unique_ptr<SelectionMonitor> selection;
};

TEST_F(SelectionTest, ASelectionMadeInStepsIsRecordedOnceFinished) {
  settings.recordSelection = true;
  // One window growing its selection, as a drag does.
  ChildProcess owner(
      {RS_TEST_OWNER_PATH, "--selection", "PRIMARY", "--steps", "--text", "UTF8_STRING", "grow"},
      false, true);
  ASSERT_TRUE(owner.waitForLine("ready", std::chrono::seconds(20)));
  const auto step = [&](const std::string& text) {
    const std::int64_t before = primary().changeCount();
    ASSERT_TRUE(owner.writeInput(text + "\n"));
    ASSERT_TRUE(waitUntil([&] { return primary().changeCount() != before; }));
  };
  for (const char* text : {"growing", "growing text", "growing text in steps"}) {
    step(text);
    queue.advance(Seconds(0.1));
  }
  rest();
  EXPECT_EQ(history(), std::vector<std::string>{"growing text in steps"});
  EXPECT_EQ(selectionReads(), 1u);

  // Steps further apart than the rest: each is read, and each replaces the one before.
  step("growing text in steps, slowly");
  rest();
  step("text in steps, slowly");
  rest();
  EXPECT_EQ(history(), std::vector<std::string>{"text in steps, slowly"});
  EXPECT_EQ(selectionReads(), 3u);

  // Another window's selection holding it is a selection of its own.
  const ChildProcess other = select("the text in steps, slowly");
  rest();
  EXPECT_EQ(history(),
            (std::vector<std::string>{"the text in steps, slowly", "text in steps, slowly"}));
  EXPECT_FALSE(pasteboard->ownsClipboard()) << "not kept in step unless asked";
}

TEST_F(SelectionTest, AHeldPointerButtonDefersTheReadUntilItIsReleased) {
  settings.recordSelection = true;
  ASSERT_EQ(run("xdotool mousedown 1"), 0);
  ASSERT_TRUE(waitUntil([&] { return primary().isBeingMade(); }));
  const ChildProcess owner = select("dragged");
  rest(Seconds(1));
  EXPECT_TRUE(history().empty()) << "the drag may go on";
  ASSERT_EQ(run("xdotool mouseup 1"), 0);
  ASSERT_TRUE(waitUntil([&] { return !primary().isBeingMade(); }));
  rest(SelectionMonitor::kHeldCheck);
  EXPECT_EQ(history(), std::vector<std::string>{"dragged"});
}

TEST_F(SelectionTest, BlankAndSecretSelectionsAreSkipped) {
  settings.recordSelection = true;
  settings.syncSelection = true;
  {
    const ChildProcess owner = select(" \n\t ");
    rest();
  }
  const std::int64_t before = primary().changeCount();
  ChildProcess secret({RS_TEST_OWNER_PATH, "--selection", "PRIMARY", "--text", "UTF8_STRING",
                       "hunter2", "--text", "x-kde-passwordManagerHint", "secret"});
  ASSERT_TRUE(secret.waitForLine("ready", std::chrono::seconds(20)));
  ASSERT_TRUE(waitUntil([&] { return primary().changeCount() != before; }));
  rest();
  EXPECT_TRUE(history().empty());
  EXPECT_FALSE(pasteboard->ownsClipboard()) << "nor put on the clipboard";
  EXPECT_TRUE(log.find("Skipping selection of white space only"));
  EXPECT_TRUE(log.find("Skipping transient/concealed selection"));
}

TEST_F(SelectionTest, InStepBothWaysByteForByteWithoutLoopsOrDoubleEntries) {
  settings.recordSelection = true;
  settings.syncSelection = true;
  const ChildProcess owner = select(
      "sel\xc3\xa9"
      "cted");
  rest();
  EXPECT_EQ(pasteWithXclip("UTF8_STRING").bytes,
            "sel\xc3\xa9"
            "cted");
  EXPECT_EQ(pasteWithXclip("UTF8_STRING", "primary").bytes,
            "sel\xc3\xa9"
            "cted")
      << "xclip keeps its selection";
  captureNow();
  EXPECT_EQ(history(), std::vector<std::string>{"sel\xc3\xa9"
                                                "cted"})
      << "recorded once";

  const std::int64_t selectionCount = primary().changeCount();
  const ChildProcess copy = copyWithXclip("UTF8_STRING", "copied");
  captureNow();
  EXPECT_EQ(pasteWithXclip("UTF8_STRING", "primary").bytes, "copied");
  rest(Seconds(2));
  EXPECT_EQ(primary().changeCount(), selectionCount) << "our own selection is no change";
  EXPECT_EQ(history(), (std::vector<std::string>{"copied",
                                                 "sel\xc3\xa9"
                                                 "cted"}));
  EXPECT_EQ(selectionReads(), 1u);

  // An entry chosen goes to both; our clearing on the way is no change either.
  monitor->writeBack(store->items.get()[1].representations());
  EXPECT_EQ(pasteWithXclip("UTF8_STRING", "primary").bytes,
            "sel\xc3\xa9"
            "cted");
  EXPECT_EQ(pasteWithXclip("UTF8_STRING").bytes,
            "sel\xc3\xa9"
            "cted");
  rest(Seconds(2));
  EXPECT_EQ(primary().changeCount(), selectionCount);
  EXPECT_EQ(selectionReads(), 1u);

  // An image stays on the clipboard only.
  const ChildProcess image =
      startOwner({"--text", "image/png", "\x89PNG", "--text", "text/html", "<img src=x>"});
  captureNow();
  EXPECT_EQ(pasteWithXclip("UTF8_STRING", "primary").bytes,
            "sel\xc3\xa9"
            "cted");
}

TEST_F(SelectionTest, AnOwnerThatNeverAnswersHoldsUpNothingAndTheNextSelectionIsRecorded) {
  settings.recordSelection = true;
  const std::int64_t before = primary().changeCount();
  ChildProcess silent({RS_TEST_OWNER_PATH, "--selection", "PRIMARY", "--silent", "UTF8_STRING"});
  ASSERT_TRUE(silent.waitForLine("ready", std::chrono::seconds(20)));
  ASSERT_TRUE(waitUntil([&] { return primary().changeCount() != before; }));
  pasteboard->processEvents();
  queue.advance(SelectionMonitor::kRest);
  ASSERT_TRUE(silent.waitForLine("ignored UTF8_STRING", kGenerous)) << "the read is waiting";
  EXPECT_TRUE(selection->isBusy());

  const ChildProcess next = select("next");
  rest();
  EXPECT_EQ(history(), std::vector<std::string>{"next"});
  EXPECT_TRUE(log.find("Abandoned reading"));
}

TEST_F(SelectionTest, BothSettingsOffChangeNothing) {
  const ChildProcess owner = select("ignored");
  rest(Seconds(2));
  const ChildProcess copy = copyWithXclip("UTF8_STRING", "copied");
  captureNow();
  EXPECT_EQ(history(), std::vector<std::string>{"copied"});
  EXPECT_EQ(pasteWithXclip("UTF8_STRING", "primary").bytes, "ignored");
  EXPECT_FALSE(primary().owns());
  for (const char* line : {"Captured selection", "Skipping selection", "concealed selection"})
    EXPECT_EQ(log.count(line), 0u) << "never read";
}

TEST_F(SelectionTest, ALineTripleClickedInXtermIsOneEntry) {
  settings.recordSelection = true;
  ChildProcess xterm(
      {"xterm", "-geometry", "60x4+0+0", "-e", "printf 'alpha beta gamma'; sleep 60"}, true);
  // Until the window shows its line, clicks select nothing or only the word; the word's entry,
  // if any, gives way to the line's (xterm may take the line's end with it). Each try waits out
  // xterm's multi-click time (250 ms), or its clicks would go on with the last try's.
  const auto line = [&] {
    return !history().empty() && history().front().starts_with("alpha beta gamma");
  };
  EXPECT_TRUE(waitUntil([&] {
    run("xdotool mousemove 30 10 click --repeat 3 --delay 80 1 sleep 0.3");
    rest();
    return line();
  }));
  EXPECT_EQ(history().size(), 1u);
}

}  // namespace
}  // namespace ravelstash::testing
