// The panel's keys: arrows, Return, Delete, Escape and the digit quick pick.
#include <limits>

#include "panel_fixture.h"

namespace ravelstash {
namespace {

using namespace modifier_flags;

// Row p of n shows the text n - p, because "1" is copied first and the newest entry is on top: row
// 2 of five is "3". The expected texts below rest on this.
class PanelKeyboardTest : public PanelFixture {
 protected:
  // Closes a panel left open by an earlier round, so that each round goes through a full show()
  // and starts at row 0. window() is read before show(), so the controller must already have made
  // its window.
  void open(int entries) {
    if (window().visible) panel_->toggle();
    fill(entries);
    panel_->show();
  }
};

TEST_F(PanelKeyboardTest, AnEmptyHistorySwallowsTheKeysAndChangesNothing) {
  open(0);
  const auto changeCount = pasteboard_.changeCount();
  for (const std::uint16_t key :
       {keys::kDown, keys::kUp, keys::kReturn, keys::kEnter, keys::kDelete, keys::kForwardDelete}) {
    EXPECT_TRUE(press(key)) << key;
  }
  EXPECT_TRUE(press(18, "1"));
  EXPECT_TRUE(press(29, "0"));
  EXPECT_EQ(selection(), std::nullopt);
  EXPECT_TRUE(window().visible);
  EXPECT_EQ(pasteboard_.changeCount(), changeCount);
}

// The expected rows match reducing the old position to its remainder by the row count, then
// stepping and wrapping. With five rows, 12 and -3 both reduce to 2, so Down gives 3, and Up from
// 12 gives 1.
TEST_F(PanelKeyboardTest, ArrowsWrapAtBothEndsAndBringAStaleSelectionBack) {
  struct Case {
    const char* name;
    std::optional<std::int64_t> from;
    std::uint16_t key;
    std::uint32_t flags;
    std::int64_t expected;
  };
  // Ends in 7, so its remainder by 5 is 2 and Down gives 3. Adding one before reducing would
  // overflow std::int64_t.
  constexpr auto kHuge = std::numeric_limits<std::int64_t>::max();
  const std::vector<Case> cases = {
      {"Down with nothing selected", std::nullopt, keys::kDown, 0, 0},
      {"Up with nothing selected", std::nullopt, keys::kUp, 0, 4},
      {"Down from the last", 4, keys::kDown, 0, 0},
      {"Up from the first", 0, keys::kUp, 0, 4},
      {"Down in the middle", 2, keys::kDown, 0, 3},
      {"Up in the middle", 2, keys::kUp, 0, 1},
      {"Down from beyond the end", 12, keys::kDown, 0, 3},
      {"Up from beyond the end", 12, keys::kUp, 0, 1},
      {"Down from a negative position", -3, keys::kDown, 0, 3},
      {"Down from the largest position", kHuge, keys::kDown, 0, 3},
      {"Ctrl+Down moves like Down", 1, keys::kDown, kCommand, 2},
      {"Shift+Alt+Up moves like Up", 1, keys::kUp, kShift | kOption, 0},
  };
  open(5);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    panel_->viewModel().selectedIndex = c.from;
    EXPECT_TRUE(press(c.key, "", c.flags));
    EXPECT_EQ(selection(), c.expected);
  }
}

TEST_F(PanelKeyboardTest, ReturnAndEnterChooseTheHighlightedEntry) {
  for (const auto& [key, flags] : {std::pair{keys::kReturn, 0u}, std::pair{keys::kEnter, 0u},
                                   std::pair{keys::kReturn, kCommand}}) {
    SCOPED_TRACE(testing::Message() << key << " with flags " << flags);
    // Choosing closes the panel and moves the entry to the top, so each round needs fresh rows.
    open(5);
    panel_->viewModel().selectedIndex = 2;
    EXPECT_TRUE(press(key, "\r", flags));
    EXPECT_FALSE(window().visible);
    EXPECT_EQ(clipboardText(), "3");
    EXPECT_EQ(text(0), "3");
  }
}

// The rows are "newest", the HTML entry and "1", so row 1 is the rich text. Shift changes what
// goes on the clipboard, while the stored entry keeps its id and its representations.
TEST_F(PanelKeyboardTest, ShiftWithReturnOrEnterPastesThePlainText) {
  for (const auto& [key, flags] :
       {std::pair{keys::kReturn, kShift}, std::pair{keys::kEnter, kShift},
        std::pair{keys::kReturn, kShift | kCommand}}) {
    SCOPED_TRACE(testing::Message() << key << " with flags " << flags);
    fill(1);
    copyHtml();
    copy("newest");
    panel_->show();
    panel_->viewModel().selectedIndex = 1;
    // Taken before the key press, because the choice moves this entry to row 0.
    const ClipboardItem chosen = store_.items.get()[1];
    input_.strokes.clear();

    EXPECT_TRUE(press(key, "\r", flags));
    EXPECT_FALSE(window().visible);
    EXPECT_EQ(clipboardTypes(), plainTextTypes());
    EXPECT_EQ(clipboardText(), "rich only");
    EXPECT_EQ(store_.items.get()[0].id(), chosen.id());
    EXPECT_EQ(store_.items.get()[0].representations(), chosen.representations());
    // Gives a delayed paste keystroke time to arrive. The three entries afterwards show that the
    // plain text put on the clipboard did not become a fourth.
    queue_.advance(Seconds(1));
    EXPECT_EQ(store_.items.get().size(), 3u);
    EXPECT_EQ(input_.strokes.size(), 1u);
  }
}

TEST_F(PanelKeyboardTest, ShiftReturnOnAnEntryWithoutPlainTextBeepsAndKeepsThePanelOpen) {
  fill(1);
  copyImage();
  copy(FakePasteboard::Item{{"application/x-other", "?"}});
  panel_->show();
  const auto changeCount = pasteboard_.changeCount();
  const auto before = store_.items.get();
  // Row 0 is the application/x-other entry and row 1 the image. Beeps add up over the rounds, so
  // the count is 1 after row 0 and 2 after row 1.
  for (const std::int64_t position : {0, 1}) {
    panel_->viewModel().selectedIndex = position;
    EXPECT_TRUE(press(keys::kReturn, "\r", kShift));
    EXPECT_EQ(workspace_.beeps, position + 1);
    EXPECT_TRUE(window().visible);
  }
  queue_.advance(Seconds(1));
  EXPECT_EQ(pasteboard_.changeCount(), changeCount);
  EXPECT_EQ(store_.items.get()[0].id(), before[0].id());
  EXPECT_TRUE(input_.strokes.empty());
}

// Position 5 is one past the last of five rows. The arrows bring such a position back into range,
// but Return must not pick an entry from it.
TEST_F(PanelKeyboardTest, ReturnWithoutAnEntryHighlightedIsSwallowedAndDoesNothing) {
  for (const std::optional<std::int64_t> selected :
       {std::optional<std::int64_t>(), std::optional<std::int64_t>(5)}) {
    open(5);
    panel_->viewModel().selectedIndex = selected;
    const auto changeCount = pasteboard_.changeCount();
    EXPECT_TRUE(press(keys::kReturn, "\r"));
    EXPECT_TRUE(window().visible);
    EXPECT_EQ(pasteboard_.changeCount(), changeCount);
  }
}

TEST_F(PanelKeyboardTest, DeleteKeysRemoveTheHighlightedEntry) {
  for (const auto& [key, flags] :
       {std::pair{keys::kDelete, 0u}, std::pair{keys::kForwardDelete, 0u},
        std::pair{keys::kDelete, kCommand}}) {
    SCOPED_TRACE(testing::Message() << key << " with flags " << flags);
    open(5);
    panel_->viewModel().selectedIndex = 1;
    EXPECT_TRUE(press(key, "", flags));
    // Stops the test here on a wrong size, since text(1) reads with at(), which throws when there
    // is no such row.
    ASSERT_EQ(store_.items.get().size(), 4u);
    EXPECT_EQ(text(1), "3") << "the entry \"4\" is gone";
    EXPECT_EQ(selection(), 1);
    EXPECT_TRUE(window().visible);
  }
  panel_->viewModel().selectedIndex = std::nullopt;
  EXPECT_TRUE(press(keys::kDelete));
  EXPECT_EQ(store_.items.get().size(), 4u) << "nothing highlighted, nothing deleted";
}

// Digit d picks row d - 1 and 0 picks row 9, which of ten entries is the text "1". A digit without
// a row is still taken but chooses nothing, hence the separate handled and chosen columns.
TEST_F(PanelKeyboardTest, DigitsPickTheFirstTenEntriesUnlessCtrlOrSuperIsHeld) {
  struct Case {
    const char* name;
    int entries;
    std::string characters;
    std::uint32_t flags;
    bool handled;
    std::optional<std::string> chosen;  // the entry's text; absent: nothing chosen
  };
  // In these cases kCommand is the flag of Ctrl and kControl that of Super. Alt alone still picks,
  // but Ctrl+Alt passes the digit on.
  const std::vector<Case> cases = {
      {"3 of five", 5, "3", 0, true, "3"},
      {"1 is the newest", 5, "1", 0, true, "5"},
      {"7 of five", 5, "7", 0, true, std::nullopt},
      {"0 of ten is the tenth", 10, "0", 0, true, "1"},
      {"0 of nine", 9, "0", 0, true, std::nullopt},
      {"on the keypad", 5, "3", kNumericPad, true, "3"},
      {"with Shift still typing a digit", 5, "2", kShift, true, "4"},
      {"with Caps Lock and Fn", 5, "2", kCapsLock | kFunction, true, "4"},
      {"with Shift typing a symbol, which starts a filter", 5, "!", kShift, true, std::nullopt},
      {"Ctrl+1", 5, "1", kCommand, false, std::nullopt},
      {"Alt+1", 5, "1", kOption, true, "5"},
      {"Alt+0 of nine", 9, "0", kOption, true, std::nullopt},
      {"Ctrl+Alt+1", 5, "1", kCommand | kOption, false, std::nullopt},
      {"Super+1", 5, "1", kControl, false, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    open(c.entries);
    const auto changeCount = pasteboard_.changeCount();
    // The key code is the same in each case, so the row picked must come from the characters and
    // not from the key's place.
    EXPECT_EQ(press(keys::kDigitThree, c.characters, c.flags), c.handled);
    if (c.chosen) {
      EXPECT_FALSE(window().visible);
      EXPECT_EQ(clipboardText(), *c.chosen);
    } else {
      EXPECT_TRUE(window().visible);
      EXPECT_EQ(pasteboard_.changeCount(), changeCount);
    }
  }
}

TEST_F(PanelKeyboardTest, KeysThatAreNeitherTextNorThePanelsPassThrough) {
  struct Case {
    std::uint16_t keyCode;
    const char* characters;
    std::uint32_t flags;
  };
  // Some of these are one modifier away from keys the panel takes: Ctrl+P pins the entry, but with
  // Alt added it passes through.
  const std::vector<Case> cases = {
      {48, "\t", 0},      {123, "", 0},       {124, "", 0},      {122, "", 0},
      {49, " ", 0},  // a space starts no filter
      {0, "a", kCommand}, {0, "a", kControl}, {0, "a", kOption}, {35, "p", kCommand | kOption},
      {0, "\x01", 0},  // a control character
  };
  open(5);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keyCode);
    EXPECT_FALSE(press(c.keyCode, c.characters, c.flags));
  }
  EXPECT_EQ(selection(), 0);
  EXPECT_EQ(panel_->viewModel().filter.get(), "");
  EXPECT_TRUE(window().visible);
}

TEST_F(PanelKeyboardTest, EscapeClosesWithoutTouchingTheClipboard) {
  open(3);
  const auto changeCount = pasteboard_.changeCount();
  EXPECT_TRUE(press(keys::kEscape, "\x1b"));
  EXPECT_FALSE(window().visible);
  // Closing must remove the key monitor and forget the target program at once. The two seconds
  // below then show that no delayed paste follows.
  EXPECT_EQ(keys_.monitorCount(), 0u);
  EXPECT_EQ(panel_->targetApp(), std::nullopt);
  queue_.advance(Seconds(2));
  EXPECT_EQ(pasteboard_.changeCount(), changeCount);
  EXPECT_TRUE(input_.strokes.empty());
}

// A virtual keyboard sends its own keymap, which may put any meaning at any position.
TEST_F(PanelKeyboardTest, KeysActOnWhatTheyMeanWhereverTheySit) {
  // The fourth field is the key's own meaning. The fixture's press() leaves it absent, and then
  // the key code decides. A named key overrides the code, and with kNoNamedKey the characters
  // count, so the code of Return types q.
  open(3);
  EXPECT_TRUE(keys_.press({keys::kReturn, 0, "q", kNoNamedKey})) << "q typed where Return sits";
  EXPECT_TRUE(window().visible);
  EXPECT_EQ(panel_->viewModel().filter.get(), "q");
  EXPECT_TRUE(keys_.press({keys::kReturn, 0, "", keys::kEscape})) << "Escape clears the filter";
  EXPECT_TRUE(window().visible);
  EXPECT_TRUE(keys_.press({keys::kEscape, 0, "", keys::kDown})) << "Down where Escape sits";
  EXPECT_TRUE(window().visible);
  EXPECT_EQ(selection(), 1);
  EXPECT_TRUE(keys_.press({keys::kEscape, 0, "", keys::kReturn})) << "Return where Escape sits";
  EXPECT_FALSE(window().visible);
  EXPECT_EQ(clipboardText(), "2");

  // Refilling leaves "3" on the clipboard, so the "2" below must come from this pick and not from
  // the one before.
  open(3);
  EXPECT_TRUE(keys_.press({0, 0, "2", kNoNamedKey})) << "2 typed where A sits picks";
  EXPECT_EQ(clipboardText(), "2");

  open(3);
  const auto changeCount = pasteboard_.changeCount();
  EXPECT_TRUE(keys_.press({keys::kReturn, 0, "", keys::kEscape})) << "Escape where Return sits";
  EXPECT_FALSE(window().visible);
  EXPECT_EQ(pasteboard_.changeCount(), changeCount);
}

}  // namespace
}  // namespace ravelstash
