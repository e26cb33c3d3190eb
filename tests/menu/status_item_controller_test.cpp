/*
 * Checks the status menu's controller against the panel, store and settings that the panel fixture
 * supplies: which entries it publishes, how the first title follows the shortcut, and what
 * performing an entry does. Entries are read either as the current value or through a
 * subscription, and a title that depends on the keyboard layout is read after menuNeedsUpdate.
 * Opening preferences and quitting end in counters here, so a test can perform those entries and
 * carry on.
 */
#include "menu/status_item_controller.h"

#include "../panel/panel_fixture.h"
#include "menu/preferences_opener.h"

namespace ravelstash {
namespace {

using Glyphs = KeyDisplay::Glyphs;

class RecordingPreferences : public PreferencesOpener {
 public:
  void show() override { ++shows; }
  int shows = 0;
};

class StatusItemControllerTest : public PanelFixture {
 protected:
  // Each call builds a new controller over the same fixture state, so two menus made in one test
  // share settings, store and layout and differ only in glyphs.
  StatusItemController make(Glyphs glyphs = Glyphs::words) {
    return StatusItemController(*panel_, preferences_, store_, settings_,
                                {layout_, [this] { ++terminations_; }, glyphs});
  }

  RecordingPreferences preferences_;
  int terminations_ = 0;
};

TEST_F(StatusItemControllerTest, SevenEntriesInOrderWithKeyEquivalentsInEachProfile) {
  struct Case {
    Glyphs glyphs;
    const char* settingsKey;
    const char* quitKey;
  };
  for (const auto& c :
       {Case{Glyphs::words, "Ctrl+,", "Ctrl+Q"}, Case{Glyphs::symbols, "\u2318,", "\u2318Q"}}) {
    SCOPED_TRACE(c.settingsKey);
    const StatusMenuEntry separator{.isSeparator = true};
    const std::vector<StatusMenuEntry> expected = {
        {.title = "Show Clipboard History", .action = StatusMenuAction::showHistory},
        separator,
        {.title = "Clear History", .action = StatusMenuAction::clearHistory},
        separator,
        {.title = "Settings\u2026",
         .keyEquivalent = c.settingsKey,
         .action = StatusMenuAction::openPreferences},
        separator,
        {.title = "Quit Ravelstash", .keyEquivalent = c.quitKey, .action = StatusMenuAction::quit},
    };
    // Read without menuNeedsUpdate, which is why the first title carries no shortcut here.
    EXPECT_EQ(make(c.glyphs).entries.get(), expected);
  }
}

TEST_F(StatusItemControllerTest, TheFirstTitleNamesTheShortcutAsItIsNow) {
  auto menu = make();
  std::string announced;
  // dropFirst skips the value replayed on subscribing, so announced stays empty until the entries
  // are published again.
  const Cancellable subscription = menu.entries.publisher().dropFirst().sink(
      [&](const std::vector<StatusMenuEntry>& entries) { announced = entries[0].title; });

  menu.menuNeedsUpdate();
  EXPECT_EQ(announced, "Show Clipboard History (Ctrl+Super+V)");

  // Key code 4 is H in this layout; no menuNeedsUpdate follows, so the new title must come from
  // the settings change itself.
  settings_.hotkey = Hotkey{4, Hotkey::kCommand | Hotkey::kOption};
  EXPECT_EQ(announced, "Show Clipboard History (Ctrl+Alt+H)") << "follows the settings at once";
  EXPECT_EQ(menu.entries.get()[0].title, announced);

  // Where the desktop keeps the trigger, its own; none where it bound none.
  settings_.desktopShortcut = "Meta+Ctrl+V";
  EXPECT_EQ(announced, "Show Clipboard History (Meta+Ctrl+V)");
  settings_.desktopShortcut = "";
  EXPECT_EQ(announced, "Show Clipboard History");
  // Without a desktop value the title falls back to the recorded hotkey, still key code 4 with
  // Ctrl and Alt.
  settings_.desktopShortcut = std::nullopt;
  EXPECT_EQ(announced, "Show Clipboard History (Ctrl+Alt+H)");

  layout_.setKeys({{4, "\u0440"}});  // the user switched to a Russian layout
  menu.menuNeedsUpdate();
  EXPECT_EQ(menu.entries.get()[0].title, "Show Clipboard History (Ctrl+Alt+\u0420)");

  auto symbols = make(Glyphs::symbols);
  symbols.menuNeedsUpdate();
  EXPECT_EQ(symbols.entries.get()[0].title, "Show Clipboard History (\u2325\u2318\u0420)");
}

TEST_F(StatusItemControllerTest, EachEntryRunsItsAction) {
  auto menu = make();
  fill(2);
  // Positions count the separators at 1, 3 and 5, which set no action to dereference, so only even
  // positions are passed.
  const auto action = [&](std::size_t position) {
    menu.perform(*menu.entries.get().at(position).action);
  };

  action(0);
  EXPECT_TRUE(window().visible);
  action(0);
  EXPECT_FALSE(window().visible);

  action(2);
  EXPECT_TRUE(store_.items.get().empty());

  action(4);
  EXPECT_EQ(preferences_.shows, 1);
  EXPECT_EQ(terminations_, 0);

  action(6);
  EXPECT_EQ(terminations_, 1);
}

TEST_F(StatusItemControllerTest, ClearingLeavesThePanelAndItsSelectionAlone) {
  auto menu = make();
  fill(3);
  panel_->show();
  // Runs the work queued by showing the panel, so that the pending count at the end reflects only
  // what came later.
  queue_.runPending();
  press(keys::kDown);
  press(keys::kDown);
  // Forgets the calls made while opening and moving down twice to row 2; any call recorded
  // afterwards would come from clearing.
  window().calls.clear();

  int assignments = 0;
  const Cancellable subscription =
      store_.items.publisher().dropFirst().sink([&](const auto&) { ++assignments; });
  menu.clearHistory();
  EXPECT_TRUE(store_.items.get().empty());
  EXPECT_EQ(assignments, 1) << "one assignment";
  EXPECT_EQ(selection(), 2);
  EXPECT_TRUE(window().visible);

  // Clearing a store that is already empty must leave the selection and window alone too.
  menu.clearHistory();
  EXPECT_TRUE(store_.items.get().empty());
  EXPECT_EQ(selection(), 2);
  EXPECT_EQ(queue_.pendingCount(), 0u) << "no refit of the panel";
  EXPECT_TRUE(window().calls.empty());
}

}  // namespace
}  // namespace ravelstash
