// Finding entries by typing in the panel, and pinned entries.
#include "panel_fixture.h"

namespace ravelstash {
namespace {

using namespace modifier_flags;

// Stored virtual key codes of letters typed here; the panel reads their characters.
constexpr std::uint16_t kP = 35;
constexpr std::uint16_t kA = 0;

class PanelFilterTest : public PanelFixture {
 protected:
  // Copies each text in turn, so the last is the newest, and opens the panel.
  void open(const std::vector<std::string>& texts) {
    if (window().visible) panel_->toggle();
    store_.items = {};
    for (const auto& t : texts) copy(t);
    panel_->show();
  }
  void type(const std::string& text) {
    for (char c : text) EXPECT_TRUE(press(kA, std::string(1, c))) << c;
  }
  void typeText(const std::string& text) { EXPECT_TRUE(press(kA, text)); }

  // The texts of the rows shown, top to bottom; files, images and other content by what they
  // are found by, folded.
  std::vector<std::string> shown() {
    std::vector<std::string> result;
    for (const PanelRow& row : panel_->viewModel().rows.get()) {
      const auto& first = row.item.representations()[0][0];
      result.emplace_back(first.type == "UTF8_STRING"
                              ? std::string(first.data.view())
                              : search_text::fold(row.item.searchText().text()));
    }
    return result;
  }
  std::string filter() { return panel_->viewModel().filter.get(); }
  void pinSelected() { EXPECT_TRUE(press(kP, "p", kCommand)); }
};

TEST_F(PanelFilterTest, EveryWordMustOccurInTheEntryWhateverItsKind) {
  if (window().visible) panel_->toggle();
  store_.items = {};
  copy("Hello wide world");
  copy("Café au lait");
  copy("STRASSE 5");
  copyHtml();  // "rich only"
  copy(FakePasteboard::Item{{"text/uri-list", "file:///home/ann/Reports/budget%202026.ods\r\n"}});
  copyImage();  // 4 × 4 px
  copy(FakePasteboard::Item{{"application/x-thing", "opaque"}});
  queue_.runPending();  // the thumbnail, after which the image is found by its size
  panel_->show();

  struct Case {
    const char* filter;
    std::vector<std::string> expected;  // newest first
  };
  const std::vector<Case> cases = {
      {"world hello", {"Hello wide world"}},  // every word, any order
      {"hello there", {}},                    // one word missing
      {"CAFE", {"Café au lait"}},             // case and accents
      {"straße", {"STRASSE 5"}},              // ß is ss
      {"only RICH", {"rich only"}},           // the text a rich-text entry reads as
      {"budget 2026", {"/home/ann/reports/budget 2026.ods"}},  // a file by its name
      {"reports", {"/home/ann/reports/budget 2026.ods"}},      // and by its folder
      {"4 × 4", {"image 4 × 4 px"}},                           // an image by its size
      {"image", {"image 4 × 4 px"}},
      {"l", {"application/x-thing", "rich only", "Café au lait", "Hello wide world"}},
      {"nothing like it", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.filter);
    EXPECT_EQ(HistoryPanelController::rowsFor(store_.items.get(), {}, c.filter).size(),
              c.expected.size());
    window().content.onClearFilter();
    typeText(c.filter);
    EXPECT_EQ(shown(), c.expected);
    EXPECT_EQ(selection(), c.expected.empty() ? std::nullopt : std::optional<std::int64_t>(0));
  }
}

TEST_F(PanelFilterTest, TypingFiltersAndReturnPastesTheFirstMatch) {
  open({"alpha one", "beta two", "alpha three", "gamma"});
  type("alp");
  EXPECT_EQ(filter(), "alp");
  EXPECT_EQ(shown(), (std::vector<std::string>{"alpha three", "alpha one"}));
  EXPECT_TRUE(press(keys::kDown));
  EXPECT_EQ(selection(), 1);
  type("h");
  EXPECT_EQ(selection(), 0) << "a changed filter highlights its first row";
  EXPECT_TRUE(press(keys::kReturn));
  EXPECT_FALSE(window().visible);
  EXPECT_EQ(clipboardText(), "alpha three");
  queue_.advance(Seconds(1));
  EXPECT_EQ(input_.strokes.size(), 1u) << "pasted";

  panel_->show();
  EXPECT_EQ(filter(), "") << "reopened without the filter";
  EXPECT_EQ(shown().size(), 4u);
  EXPECT_EQ(selection(), 0);
}

TEST_F(PanelFilterTest, WithAFilterDigitsAndBackspaceEditItAndAltDigitsChoose) {
  open({"item 12", "item 3", "item 1", "other"});
  EXPECT_FALSE(press(kA, " "));
  EXPECT_EQ(filter(), "") << "no filter starts with a space";
  type("item 1");
  EXPECT_EQ(filter(), "item 1");
  EXPECT_EQ(shown(), (std::vector<std::string>{"item 1", "item 12"}));
  type("2");
  EXPECT_EQ(shown(), (std::vector<std::string>{"item 12"}));
  EXPECT_TRUE(press(keys::kDelete, "\b"));
  EXPECT_EQ(filter(), "item 1") << "Backspace takes the last character";
  EXPECT_EQ(store_.items.get().size(), 4u) << "and deletes nothing";
  EXPECT_TRUE(window().visible);

  const auto changeCount = pasteboard_.changeCount();
  EXPECT_TRUE(press(18, "3", kOption)) << "Alt+3 of two rows";
  EXPECT_EQ(pasteboard_.changeCount(), changeCount);
  EXPECT_TRUE(press(19, "2", kOption));
  EXPECT_FALSE(window().visible);
  EXPECT_EQ(clipboardText(), "item 12") << "the second shown row, not the second entry";
}

TEST_F(PanelFilterTest, BackspaceTakesAWholeCharacterAndDeleteStillDeletes) {
  open({"résumé", "resume plain", "other"});
  typeText("re\xCC\x81");  // r, e and a combining acute: one character with the e
  EXPECT_TRUE(press(keys::kDelete, "\b"));
  EXPECT_EQ(filter(), "r");
  EXPECT_TRUE(press(keys::kDelete, "\b"));
  EXPECT_EQ(filter(), "");
  EXPECT_EQ(shown().size(), 3u);

  type("res");
  EXPECT_EQ(shown(), (std::vector<std::string>{"resume plain", "résumé"}));
  EXPECT_TRUE(press(keys::kForwardDelete));
  EXPECT_EQ(shown(), (std::vector<std::string>{"résumé"}));
  EXPECT_EQ(store_.items.get().size(), 2u);
  EXPECT_EQ(selection(), 0);
  EXPECT_EQ(filter(), "res") << "the filter stays";
}

TEST_F(PanelFilterTest, EscapeClearsTheFilterThenCloses) {
  open({"one", "two", "three"});
  type("zzz");
  EXPECT_EQ(shown(), std::vector<std::string>{});
  EXPECT_EQ(selection(), std::nullopt);
  const auto changeCount = pasteboard_.changeCount();
  EXPECT_TRUE(press(keys::kReturn)) << "no matches: Return does nothing";
  EXPECT_TRUE(window().visible);
  EXPECT_EQ(pasteboard_.changeCount(), changeCount);

  EXPECT_TRUE(press(keys::kEscape, "\x1b"));
  EXPECT_TRUE(window().visible);
  EXPECT_EQ(filter(), "");
  EXPECT_EQ(shown().size(), 3u);
  EXPECT_EQ(selection(), 0);
  EXPECT_TRUE(press(keys::kEscape, "\x1b"));
  EXPECT_FALSE(window().visible);
  EXPECT_EQ(pasteboard_.changeCount(), changeCount);
}

TEST_F(PanelFilterTest, TheClearButtonEmptiesTheFilterAndACaptureJoinsTheMatches) {
  open({"note a", "note b", "other"});
  type("note");
  EXPECT_TRUE(press(keys::kDown));
  copy("note c");  // lands while the panel is open
  EXPECT_EQ(shown(), (std::vector<std::string>{"note c", "note b", "note a"}));
  EXPECT_EQ(selection(), 2) << "the highlight stays on its entry";
  copy("unrelated");
  EXPECT_EQ(shown().size(), 3u);
  window().content.onClearFilter();
  EXPECT_EQ(filter(), "");
  EXPECT_EQ(shown().size(), 5u);
  EXPECT_EQ(selection(), 0);
}

TEST_F(PanelFilterTest, PinnedEntriesStayOnTopInTheOrderPinned) {
  open({"a", "b", "c", "d"});  // d c b a
  EXPECT_TRUE(press(keys::kDown));
  EXPECT_TRUE(press(keys::kDown));
  pinSelected();  // b
  EXPECT_EQ(shown(), (std::vector<std::string>{"b", "d", "c", "a"}));
  EXPECT_EQ(selection(), 0) << "the highlight follows the pinned entry";
  EXPECT_TRUE(panel_->viewModel().rows.get()[0].pinned);
  EXPECT_TRUE(press(keys::kUp));  // wraps to a
  EXPECT_TRUE(press(kP, "P", kCommand | kCapsLock));
  EXPECT_EQ(shown(), (std::vector<std::string>{"b", "a", "d", "c"}));

  copy("e");
  EXPECT_EQ(shown(), (std::vector<std::string>{"b", "a", "e", "d", "c"}))
      << "new entries come after the pinned ones";

  // Choosing a pinned entry pastes it and leaves it where it is.
  EXPECT_TRUE(press(keys::kDown));
  EXPECT_EQ(selection(), 2);
  EXPECT_TRUE(press(keys::kUp));
  EXPECT_TRUE(press(keys::kReturn));
  EXPECT_EQ(clipboardText(), "a");
  panel_->show();
  EXPECT_EQ(shown(), (std::vector<std::string>{"b", "a", "e", "d", "c"}));
  EXPECT_TRUE(store_.isPinned(store_.items.get()[0].id()));

  // A filter finds pinned entries like any other.
  type("a");
  EXPECT_EQ(shown(), (std::vector<std::string>{"a"}));
  pinSelected();  // unpins
  EXPECT_EQ(shown(), (std::vector<std::string>{"a"}));
  EXPECT_FALSE(panel_->viewModel().rows.get()[0].pinned);
  EXPECT_TRUE(press(keys::kEscape, "\x1b"));
  EXPECT_EQ(shown(), (std::vector<std::string>{"b", "a", "e", "d", "c"}));
}

TEST_F(PanelFilterTest, CtrlPIsFoundByItsPlaceOnNonLatinKeymaps) {
  open({"a", "b"});
  EXPECT_TRUE(press(kP, "\xD0\xB7", kCommand));  // Cyrillic ze, where P sits
  EXPECT_TRUE(panel_->viewModel().rows.get()[0].pinned);
  EXPECT_FALSE(press(kA, "\xD0\xB7", kCommand)) << "another key typing the same letter";
}

TEST_F(PanelFilterTest, ClearAllAndMaximumItemsLeaveThePinnedEntries) {
  settings_.maxItems = 3;
  open({"a", "b", "c"});
  pinSelected();  // c
  EXPECT_TRUE(press(keys::kDown));
  EXPECT_TRUE(press(keys::kDown));
  pinSelected();  // a
  copy("d");
  copy("e");
  EXPECT_EQ(shown(), (std::vector<std::string>{"c", "a", "e", "d", "b"}))
      << "three unpinned entries besides the pinned ones";
  copy("f");
  EXPECT_EQ(shown(), (std::vector<std::string>{"c", "a", "f", "e", "d"}));

  window().content.onClearAll();
  EXPECT_EQ(shown(), (std::vector<std::string>{"c", "a"}));
  EXPECT_EQ(selection(), 0);
  EXPECT_TRUE(window().visible);

  // A pinned entry goes only when deleted on purpose.
  EXPECT_TRUE(press(keys::kDelete, "\b"));
  EXPECT_EQ(shown(), (std::vector<std::string>{"a"}));
  EXPECT_TRUE(store_.pinned.get().size() == 1u);
  window().content.onDelete(store_.items.get()[0]);
  EXPECT_EQ(shown(), std::vector<std::string>{});
  EXPECT_TRUE(store_.pinned.get().empty());
}

}  // namespace
}  // namespace ravelstash
