/*
 * Exercises the monitor that records the primary selection in the history and keeps it in step
 * with the clipboard, each under a setting of its own. Real monitors and a real store run against
 * fake selection, pasteboard and queues, so time passes only when a test advances the queue. A
 * test typically turns settings on, selects or copies something, advances the queue past the rest
 * period, and then looks at the history, the clipboard content and what was written to the
 * selection.
 */
#include "capture/selection_monitor.h"

#include "capture/clipboard_monitor.h"
#include "capture/history_store.h"
#include "capture_fixture.h"
#include "settings/settings.h"
#include "support/fake_background_queue.h"
#include "support/fake_defaults_store.h"
#include "support/fake_log.h"
#include "support/fake_login_items.h"
#include "support/fake_main_queue.h"
#include "support/fake_primary_selection.h"

namespace ravelstash {
namespace {

// Holds both monitors over one store and one queue, so that entries from copies and from
// selections land in the same history and their order can be checked.
class SelectionMonitorTest : public CaptureFixture {
 protected:
  // Both fakes are put on the queue before the monitors start. The monitors start while the tests
  // have not yet turned a setting on, so a test that sets one also checks that the running monitor
  // follows the change.
  SelectionMonitorTest() {
    pasteboard_.runCapturesOn(queue_);
    selection_.runCapturesOn(queue_);
    clipboard_.start();
    monitor_.start();
  }

  // Lists the newest entry first, each by the first representation of its first item. That is
  // enough here because the tests put the text they look for first.
  std::vector<std::string> history() const {
    std::vector<std::string> texts;
    for (const auto& entry : store_.items.get()) {
      texts.emplace_back(entry.representations()[0][0].data.view());
    }
    return texts;
  }

  // Reads every offered type back through the pasteboard, so the order of types and their exact
  // bytes can be compared.
  std::vector<FakePasteboard::Item> clipboardContent() {
    std::vector<FakePasteboard::Item> items;
    for (const auto& item : pasteboard_.pasteboardItems()) {
      FakePasteboard::Item offers;
      for (const auto& type : item->types())
        offers.push_back({type, std::string(item->dataForType(type, 1 << 20)->view())});
      items.push_back(offers);
    }
    return items;
  }

  // What the monitor last put on the primary selection, as pairs that compare and print easily.
  std::vector<std::pair<std::string, std::string>> written() const {
    std::vector<std::pair<std::string, std::string>> offers;
    for (const auto& representation : selection_.written())
      offers.emplace_back(representation.type, std::string(representation.data.view()));
    return offers;
  }

  // The order of these members matters: each is built from ones declared above it, and destruction
  // runs in reverse, so the monitors go before the store, settings and queue they were given.
  FakeLog log_;
  FakeMainQueue queue_;
  FakeBackgroundQueue decoding_{queue_};
  FakeDefaultsStore defaults_;
  FakeLoginItems loginItems_;
  Settings settings_{defaults_, loginItems_};
  HistoryStore store_{settings_};
  FakePrimarySelection selection_;
  ClipboardMonitor clipboard_{pasteboard_, store_, settings_, queue_, decoders_, decoding_};
  SelectionMonitor monitor_{selection_, clipboard_, store_, settings_, queue_};
};

TEST_F(SelectionMonitorTest, BothSettingsOffReadNothingAndChangeNothing) {
  selection_.select("selected");
  queue_.advance(Seconds(2));
  pasteboard_.setContents({{{"UTF8_STRING", "copied"}}});
  queue_.advance(Seconds(2));
  // The selection's content was never even asked for, which is more than not being recorded.
  EXPECT_EQ(selection_.reads(), 0);
  EXPECT_EQ(history(), std::vector<std::string>{"copied"});
  EXPECT_TRUE(selection_.written().empty());
  EXPECT_EQ(pasteboard_.changeCount(), 1) << "the copy alone";
}

TEST_F(SelectionMonitorTest, ADragIsReadOnceItHasRestedAndMakesOneEntry) {
  settings_.recordSelection = true;
  // Each step comes 0.1 s after the one before, sooner than the rest period ends, so every change
  // starts the wait anew.
  for (const char* step : {"s", "se", "sel", "sele", "selec", "select"}) {
    selection_.select(step);
    queue_.advance(Seconds(0.1));
  }
  EXPECT_EQ(selection_.reads(), 0) << "still changing";
  queue_.advance(SelectionMonitor::kRest);
  EXPECT_EQ(selection_.reads(), 1);
  EXPECT_EQ(history(), std::vector<std::string>{"select"});
  EXPECT_TRUE(pasteboard_.pasteboardItems().empty()) << "not kept in step unless asked";
}

// While the button is down the user may still be dragging, so a rest alone does not trigger the
// read.
TEST_F(SelectionMonitorTest, AHeldButtonDefersTheReadUntilReleasedOrLongUnchanged) {
  settings_.recordSelection = true;
  selection_.buttonHeld = true;
  selection_.select("held");
  queue_.advance(Seconds(1));
  EXPECT_EQ(selection_.reads(), 0);
  selection_.buttonHeld = false;
  // The release itself is not announced to the monitor here; one check interval is enough for it
  // to be noticed.
  queue_.advance(SelectionMonitor::kHeldCheck);
  EXPECT_EQ(history(), std::vector<std::string>{"held"});

  // A button held with nothing moving: after a longer rest it is taken as finished.
  selection_.buttonHeld = true;
  selection_.select("resting");
  queue_.advance(SelectionMonitor::kHeldRest + Seconds(0.1));
  EXPECT_EQ(history(), (std::vector<std::string>{"resting", "held"}));
}

// An entry is replaced when the new selection contains the previous one or is contained in it,
// provided that it is still the newest entry, comes from the same window and follows soon enough.
// The parts below break one of these conditions at a time.
TEST_F(SelectionMonitorTest, ASelectionGrownOrShrunkStepByStepReplacesItsEntry) {
  settings_.recordSelection = true;
  const auto selectAndRest = [&](const char* text) {
    selection_.select(text);
    // Long enough for the selection to be read, short enough to stay within the step window.
    queue_.advance(Seconds(0.5));
  };
  selectAndRest("quick");
  selectAndRest("quick brown");
  selectAndRest("the quick brown fox");
  // Compared with the latest text, "the quick brown fox", which contains it; so the single entry
  // shrinks to "brown".
  selectAndRest("brown");
  EXPECT_EQ(history(), std::vector<std::string>{"brown"});

  selectAndRest("lazy dog");
  EXPECT_EQ(history(), (std::vector<std::string>{"lazy dog", "brown"})) << "another selection";

  // A copy in between: the selection's entry is no longer the newest, and stays.
  pasteboard_.setContents({{{"UTF8_STRING", "copied"}}});
  queue_.runPending();
  selectAndRest("lazy dog jumps");
  EXPECT_EQ(history(), (std::vector<std::string>{"lazy dog jumps", "copied", "lazy dog", "brown"}));

  // Another window's selection that holds this one's is a selection of its own.
  selection_.ownerWindow = 7;
  // The text contains the newest entry, "lazy dog jumps", so the changed window alone makes it a
  // fifth entry.
  selectAndRest("lazy dog jumps high");
  EXPECT_EQ(history().size(), 5u);

  // Long after, the same growth is a selection of its own.
  queue_.advance(SelectionMonitor::kStepWindow);
  // The window is still 7 and the text again contains the newest entry, which leaves the elapsed
  // time as the only reason for a sixth.
  selectAndRest("lazy dog jumps high over");
  EXPECT_EQ(history().size(), 6u);
}

// Both settings are on, so that one pass shows a skipped selection reaching neither the history
// nor the clipboard.
TEST_F(SelectionMonitorTest, BlankSecretAndNonTextSelectionsAreSkipped) {
  settings_.recordSelection = true;
  settings_.syncSelection = true;
  struct Case {
    const char* name;
    std::string text;
    std::vector<FakePasteboard::Offer> more;
    const char* logged;
  };
  const std::vector<Case> cases = {
      {"white space only", " \t\n\u00a0\u3000", {}, "Skipping selection of white space only"},
      {"a password",
       "hunter2",
       {{"x-kde-passwordManagerHint", "secret"}},
       "Skipping transient/concealed selection"},
      {"an image with its name",
       "photo.png",
       {{"image/png", "\x89PNG"}},
       "Skipping selection that is not text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case, so that the last line can only come from this selection.
    log_.clear();
    selection_.select(c.text, c.more);
    queue_.advance(Seconds(1));
    EXPECT_TRUE(history().empty());
    EXPECT_TRUE(pasteboard_.pasteboardItems().empty()) << "nor put on the clipboard";
    ASSERT_FALSE(log_.lines().empty());
    EXPECT_EQ(log_.lines().back().message, c.logged);
  }
}

TEST_F(SelectionMonitorTest, InStepTextGoesBothWaysByteForByteWithoutLoopsOrSecondEntries) {
  // Recording stays off: any entry that appears must have come through the clipboard.
  settings_.syncSelection = true;
  // Selected: offered on the clipboard as it came, every text type, and recorded by nobody.
  selection_.select("chosen", {{"text/plain;charset=utf-8", "chosen"}, {"TEXT", "ch\xf6sen"}});
  queue_.advance(Seconds(1));
  EXPECT_EQ(clipboardContent(),
            (std::vector<FakePasteboard::Item>{{{"UTF8_STRING", "chosen"},
                                                {"text/plain;charset=utf-8", "chosen"},
                                                {"TEXT", "ch\xf6sen"}}}));
  EXPECT_TRUE(history().empty());
  EXPECT_TRUE(selection_.written().empty()) << "not handed back to the selection";

  // Copied: offered as the selection, which is not read back.
  const int reads = selection_.reads();
  pasteboard_.setContents({{{"UTF8_STRING", "copied"}, {"text/html", "<b>copied</b>"}}});
  queue_.advance(Seconds(1));
  EXPECT_EQ(written(), (std::vector<std::pair<std::string, std::string>>{
                           {"UTF8_STRING", "copied"}, {"text/html", "<b>copied</b>"}}));
  EXPECT_EQ(selection_.reads(), reads);
  EXPECT_EQ(history(), std::vector<std::string>{"copied"});

  // Images and files stay on the clipboard; so does a secret.
  for (const FakePasteboard::Item& copy : std::vector<FakePasteboard::Item>{
           {{"image/png", "\x89PNG"}, {"text/html", "<img>"}},
           {{"text/uri-list", "file:///tmp/a\r\n"}, {"UTF8_STRING", "/tmp/a"}},
           {{"UTF8_STRING", "hunter2"}, {"x-kde-passwordManagerHint", "secret"}}}) {
    pasteboard_.setContents({copy});
    queue_.advance(Seconds(1));
    // The earlier text still being there shows that the new copy was not passed on.
    EXPECT_EQ(written().at(0).second, "copied") << copy[0].type;
  }
}

TEST_F(SelectionMonitorTest, RecordedAndInStepASelectionIsOneEntry) {
  settings_.recordSelection = true;
  settings_.syncSelection = true;
  selection_.select("once");
  queue_.advance(Seconds(1));
  EXPECT_EQ(history(), std::vector<std::string>{"once"});
  EXPECT_EQ(clipboardContent(), (std::vector<FakePasteboard::Item>{{{"UTF8_STRING", "once"}}}));
  // Asks for another look at the clipboard, where the monitor's own offer now lies; it must not
  // turn into a second entry.
  clipboard_.checkForChanges();
  queue_.advance(Seconds(1));
  EXPECT_EQ(history(), std::vector<std::string>{"once"}) << "its clipboard copy is ours";

  // Turned off: the selection is no longer watched.
  settings_.recordSelection = false;
  settings_.syncSelection = false;
  const int reads = selection_.reads();
  selection_.select("later");
  queue_.advance(Seconds(1));
  EXPECT_EQ(selection_.reads(), reads);
}

TEST_F(SelectionMonitorTest, ASettingStoredOnIsFollowedFromTheStart) {
  settings_.recordSelection = true;
  FakePrimarySelection other;
  other.runCapturesOn(queue_);
  other.select("there before");
  // A second monitor with a selection of its own, started with the setting already on. The
  // fixture's selection never changes here, so the entry comes from this one.
  SelectionMonitor started(other, clipboard_, store_, settings_, queue_);
  started.start();
  queue_.advance(Seconds(1));
  EXPECT_TRUE(history().empty()) << "what was selected before is not recorded";
  other.select("after the start");
  queue_.advance(Seconds(1));
  EXPECT_EQ(history(), std::vector<std::string>{"after the start"});
}

TEST_F(SelectionMonitorTest, WithoutReportsTheSelectionIsPolled) {
  // Has to come before the setting is turned on, because that is when watching begins.
  selection_.withoutReports();
  settings_.recordSelection = true;  // watching starts now, without reports
  selection_.select("polled");
  queue_.advance(Seconds(1));
  EXPECT_EQ(history(), std::vector<std::string>{"polled"});
}

}  // namespace
}  // namespace ravelstash
