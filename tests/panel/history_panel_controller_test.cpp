/*
 * Checks how the history panel's controller drives its window, selection, key monitor, clipboard
 * and paste target when it is shown, toggled, used to choose or delete, or loses the keyboard. The
 * fixture's window records its calls by name and its queue holds deferred work until a test runs
 * it, so a test can look at the state both before and after the later turn. Order matters
 * throughout: keys are watched before the panel takes the keyboard, and the panel hides before the
 * clipboard changes or a paste begins.
 */
#include "panel/history_panel_controller.h"

#include <cmath>
#include <limits>

#include "panel_fixture.h"

namespace ravelstash {
namespace {

using Calls = std::vector<std::string>;

class HistoryPanelControllerTest : public PanelFixture {};

TEST_F(HistoryPanelControllerTest, ShowSelectsTheNewestEntryOrNothingAndRemembersTheFrontWindow) {
  // Stale values from an earlier opening: show() must replace both, here with nothing because the
  // history is empty.
  panel_->viewModel().selectedIndex = 3;
  panel_->viewModel().lastHoverLocation = Point{1, 2};
  panel_->show();
  EXPECT_EQ(selection(), std::nullopt) << "empty history";
  EXPECT_EQ(panel_->viewModel().lastHoverLocation, std::nullopt);
  EXPECT_TRUE(window().visible);
  EXPECT_TRUE(window().key);
  EXPECT_EQ(keys_.monitorCount(), 1u);
  EXPECT_EQ(panel_->targetApp(), kEditor);
  panel_->toggle();

  fill(2);
  // A leftover index that is valid in the new list, so the 0 below can only come from show()
  // selecting again.
  panel_->viewModel().selectedIndex = 1;
  panel_->show();
  EXPECT_EQ(selection(), 0);
}

TEST_F(HistoryPanelControllerTest, CopyCapturedWhileOpenJoinsTheListWithoutMovingTheHighlight) {
  fill(2);
  pasteboard_.setContents({{{"UTF8_STRING", "copied just now"}}});
  panel_->show();  // looks at the clipboard, and shows without waiting for the capture
  EXPECT_TRUE(window().visible);
  ASSERT_EQ(store_.items.get().size(), 2u);
  EXPECT_EQ(selection(), 0);
  EXPECT_EQ(text(0), "2");

  queue_.runPending();
  ASSERT_EQ(store_.items.get().size(), 3u);
  EXPECT_EQ(text(0), "copied just now");
  // The new copy goes in at index 0 and pushes entry "2" from 0 to 1. The highlight follows the
  // entry rather than the index, so Return still copies "2".
  EXPECT_EQ(selection(), 1) << "still on the entry the user had";
  EXPECT_TRUE(press(36));  // Return
  EXPECT_EQ(clipboardText(), "2");
}

TEST_F(HistoryPanelControllerTest, ShowFitsPlacesAndTakesTheKeyboardThenRefitsOnALaterTurn) {
  fill(3);
  std::size_t monitorsAtMakeKey = 0;
  window().onCall = [&](std::string_view call) {
    if (call == "makeKeyAndOrderFront") monitorsAtMakeKey = keys_.monitorCount();
  };
  window().contentHeight = 150;
  panel_->show();
  EXPECT_EQ(window().calls, (Calls{"fittingHeight", "setContentSize", "invalidateShadow",
                                   "setFrameOrigin", "makeKeyAndOrderFront"}));
  EXPECT_EQ(monitorsAtMakeKey, 1u) << "keys are watched before the panel takes the keyboard";
  // y grows upwards and the origin is the bottom left corner: 342 + 150 puts the top edge at 492.
  // After the refit 172 + 320 gives 492 again, so the panel grows downwards from a fixed top.
  EXPECT_EQ(window().frameRect, (Rect{508, 342, 380, 150}));

  // The content has laid out its rows by the next turn and measures taller.
  window().calls.clear();
  window().contentHeight = 320;
  queue_.runPending();
  EXPECT_EQ(window().calls,
            (Calls{"fittingHeight", "setContentSize", "invalidateShadow", "setFrameOrigin"}));
  EXPECT_EQ(window().frameRect, (Rect{508, 172, 380, 320})) << "still 8 below the pointer";
}

TEST_F(HistoryPanelControllerTest, TheLaterRefitOfShowDoesNothingOnceHiddenOrGone) {
  panel_->show();
  panel_->toggle();
  window().calls.clear();
  // A height that would change the frame if the queued refit still ran; the frame must keep its
  // 200.
  window().contentHeight = 320;
  queue_.runPending();
  EXPECT_TRUE(window().calls.empty());
  EXPECT_EQ(window().frameRect.height, 200);

  panel_->show();
  // Destroyed while its refit is still queued. The task has to be cancelled with the controller,
  // or running the queue would call into a dead object.
  panel_.reset();
  EXPECT_EQ(queue_.pendingCount(), 0u) << "the queued refit died with the controller";
  queue_.runPending();
}

TEST_F(HistoryPanelControllerTest, CanAutoPasteNeedsTheSettingAndTrustAskedOnlyWhenOn) {
  struct Case {
    bool autoPaste;
    bool trusted;
    bool expected;
    int trustChecks;
  };
  const std::vector<Case> cases = {
      {true, true, true, 1},
      {true, false, false, 1},
      {false, true, false, 0},
      {false, false, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "autoPaste " << c.autoPaste << ", trusted " << c.trusted);
    settings_.autoPaste = c.autoPaste;
    input_.trusted = c.trusted;
    input_.trustChecks = 0;
    // Starts from the opposite of the expected value, so the case passes only if show() writes the
    // flag itself.
    panel_->viewModel().canAutoPaste = !c.expected;
    panel_->show();
    EXPECT_EQ(panel_->viewModel().canAutoPaste.get(), c.expected);
    EXPECT_EQ(input_.trustChecks, c.trustChecks);
    panel_->toggle();
  }
}

TEST_F(HistoryPanelControllerTest, AContentWithoutAPositiveHeightKeepsThePanelSize) {
  // NaN is false in every ordered comparison, so a guard that only rejects heights <= 0 would let
  // it through; the height has to be tested for being positive.
  for (const double height : {0.0, -10.0, std::numeric_limits<double>::quiet_NaN()}) {
    SCOPED_TRACE(height);
    window().frameRect = {100, 100, 380, 250};
    window().contentHeight = height;
    window().calls.clear();
    panel_->show();
    queue_.runPending();
    EXPECT_EQ(std::count(window().calls.begin(), window().calls.end(), "setContentSize"), 0);
    // The kept height of 250 still counts in the placement: 242 + 250 = 492, the same top edge as
    // for a measured content.
    EXPECT_EQ(window().frameRect, (Rect{508, 242, 380, 250})) << "placed, not resized";
    panel_->toggle();
  }
}

TEST_F(HistoryPanelControllerTest, ToggleOpensThenClosesLeavingNoMonitorAndNoTarget) {
  fill(2);
  panel_->toggle();
  EXPECT_TRUE(window().visible);
  EXPECT_EQ(panel_->targetApp(), kEditor);

  // Starts at 1 so that the check for 0 also fails if orderOut is never called.
  std::size_t monitorsAtOrderOut = 1;
  window().onCall = [&](std::string_view call) {
    if (call == "orderOut") monitorsAtOrderOut = keys_.monitorCount();
  };
  panel_->toggle();
  EXPECT_FALSE(window().visible);
  EXPECT_EQ(monitorsAtOrderOut, 0u) << "the monitor goes before the window";
  EXPECT_EQ(keys_.monitorCount(), 0u);
  EXPECT_EQ(panel_->targetApp(), std::nullopt);
  EXPECT_FALSE(press(keys::kDown));

  panel_->toggle();
  EXPECT_EQ(keys_.monitorCount(), 1u);
  // Closing removed the first monitor, so opening again installs a second one instead of reusing
  // it; one is active at a time.
  EXPECT_EQ(keys_.installs(), 2);
}

TEST_F(HistoryPanelControllerTest, KeysOfAnotherWindowOfTheProgramPassUntouched) {
  fill(3);
  panel_->show();
  // Only the flag is cleared, without resignKey(), so the panel stays visible with its monitor
  // installed. The handler itself has to notice that the keys belong elsewhere, and even Escape
  // must not close the panel.
  window().key = false;
  EXPECT_FALSE(press(keys::kDown));
  EXPECT_FALSE(press(keys::kEscape));
  EXPECT_EQ(selection(), 0);
  EXPECT_TRUE(window().visible);
}

TEST_F(HistoryPanelControllerTest, LosingTheKeyboardHidesWithoutPasting) {
  fill(2);
  panel_->show();
  const auto changeCount = pasteboard_.changeCount();
  window().resignKey();
  EXPECT_FALSE(window().visible);
  EXPECT_EQ(keys_.monitorCount(), 0u);
  EXPECT_EQ(panel_->targetApp(), std::nullopt);
  // Gives a delayed paste time to show itself; choosing an entry sends its keystroke within one
  // second of queue time.
  queue_.advance(Seconds(2));
  EXPECT_EQ(pasteboard_.changeCount(), changeCount);
  EXPECT_TRUE(input_.strokes.empty());
  EXPECT_TRUE(workspace_.activations.empty());
}

TEST_F(HistoryPanelControllerTest, ChoosingHidesFirstThenPastesIntoTheWindowInFrontAtShow) {
  fill(3);
  panel_->show();
  // The target must be the window remembered at show(): asking for the front window now would
  // paste into the panel's own window.
  workspace_.front = WindowRef{99};  // the panel itself took the keyboard
  const auto changeCount = pasteboard_.changeCount();
  // Left empty until orderOut runs, so a hide that never happens cannot pass for one in the right
  // order.
  std::optional<std::int64_t> changeCountAtOrderOut;
  window().onCall = [&](std::string_view call) {
    if (call == "orderOut") changeCountAtOrderOut = pasteboard_.changeCount();
  };

  // A copy, because choosing moves the entry to the front of the history; index 2 of three is the
  // oldest, with the text "1".
  const ClipboardItem chosen = store_.items.get()[2];
  window().content.onSelect(chosen);
  EXPECT_EQ(changeCountAtOrderOut, changeCount) << "hidden before the clipboard was touched";
  EXPECT_FALSE(window().visible);
  EXPECT_EQ(panel_->targetApp(), std::nullopt);
  EXPECT_EQ(clipboardText(), "1");
  EXPECT_EQ(store_.items.get()[0].id(), chosen.id());
  EXPECT_EQ(workspace_.activations, std::vector<WindowRef>{kEditor});
  queue_.advance(Seconds(1));
  EXPECT_EQ(input_.strokes.size(), 1u);
}

// Shift+click and the context menu's "Paste as Plain Text".
TEST_F(HistoryPanelControllerTest, PastingPlainTextHidesFirstAndAnImageOnlyBeeps) {
  fill(1);
  copyImage();
  copyHtml();
  panel_->show();
  workspace_.front = WindowRef{99};  // the panel itself took the keyboard
  const auto changeCount = pasteboard_.changeCount();
  // Newest first, the list is HTML, image, "1", so index 1 is the image. It has no text to paste,
  // so the panel stays open and the clipboard keeps its content.
  window().content.onPastePlainText(store_.items.get()[1]);
  EXPECT_EQ(workspace_.beeps, 1);
  EXPECT_TRUE(window().visible) << "open for another choice";
  EXPECT_EQ(pasteboard_.changeCount(), changeCount);

  std::optional<std::int64_t> changeCountAtOrderOut;
  window().onCall = [&](std::string_view call) {
    if (call == "orderOut") changeCountAtOrderOut = pasteboard_.changeCount();
  };
  window().content.onPastePlainText(store_.items.get()[0]);
  EXPECT_EQ(changeCountAtOrderOut, changeCount) << "hidden before the clipboard was touched";
  EXPECT_FALSE(window().visible);
  // The HTML entry is offered as plain text types only, with the text taken from its markup.
  EXPECT_EQ(clipboardTypes(), plainTextTypes());
  EXPECT_EQ(clipboardText(), "rich only");
  EXPECT_EQ(workspace_.activations, std::vector<WindowRef>{kEditor});
  queue_.advance(Seconds(1));
  EXPECT_EQ(input_.strokes.size(), 1u);
}

TEST_F(HistoryPanelControllerTest, DeletingMovesTheSelectionToTheDeletedPosition) {
  struct Case {
    const char* name;
    int entries;
    std::optional<std::int64_t> selected;
    std::optional<std::size_t> deleted;  // absent: an entry no longer in the history
    std::optional<std::int64_t> expected;
  };
  // After a deletion the selection is the deleted position, limited to the last remaining entry,
  // whatever was selected before: deleting 4 of five leaves indices 0 to 3, so 3 is selected.
  // Deleting the only entry leaves nothing to select.
  const std::vector<Case> cases = {
      {"the selected last of five", 5, 4, 4, 3},
      {"the only entry", 1, 0, 0, std::nullopt},
      {"an earlier entry than the selected one", 5, 3, 1, 1},
      {"the last, with the first selected", 5, 0, 4, 3},
      {"with nothing selected", 5, std::nullopt, 1, 1},
      {"an entry already gone: the highlight followed its entry", 5, 2, std::nullopt, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fill(c.entries);
    panel_->show();
    panel_->viewModel().selectedIndex = c.selected;
    // Copied before the store changes, since the last case removes the entry first. That removal
    // alone moves the highlight from 2 to 1, and onDelete() of the missing entry must then change
    // neither the highlight nor the history.
    ClipboardItem item = store_.items.get()[c.deleted.value_or(0)];
    if (!c.deleted) store_.remove(item.id());
    const auto before = store_.items.get().size();

    window().content.onDelete(item);
    EXPECT_EQ(selection(), c.expected);
    EXPECT_EQ(store_.items.get().size(), c.deleted ? before - 1 : before);
    EXPECT_TRUE(window().visible);
    panel_->toggle();
  }
}

TEST_F(HistoryPanelControllerTest, DeletingAndClearingKeepThePanelOpenAtItsTopEdge) {
  fill(5);
  panel_->show();
  queue_.runPending();
  const Rect shown = window().frameRect;

  window().contentHeight = 150;
  window().content.onDelete(store_.items.get()[0]);
  EXPECT_EQ(window().frameRect, shown) << "refitted on a later turn";
  queue_.runPending();
  // The top edge is kept and the bottom moves: with a top at 492, a height of 150 puts the origin
  // at y 342, and 120 puts it at 372.
  EXPECT_EQ(window().frameRect, (Rect{shown.x, shown.maxY() - 150, 380, 150}));

  window().contentHeight = 120;
  window().content.onClearAll();
  EXPECT_TRUE(store_.items.get().empty());
  // Clearing from the panel drops the selection at once, while the resize waits for the queue.
  EXPECT_EQ(selection(), std::nullopt);
  queue_.runPending();
  EXPECT_EQ(window().frameRect, (Rect{shown.x, shown.maxY() - 120, 380, 120}));
  EXPECT_TRUE(window().visible);
  EXPECT_EQ(keys_.monitorCount(), 1u);
}

}  // namespace
}  // namespace ravelstash
