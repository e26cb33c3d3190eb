/*
 * Drives the panel's list of clipboard entries through its store and view model, and checks which
 * widgets show, how tall the list gets, where it scrolls and which callbacks it fires. The fixture
 * subscribes to the store's entries and pins and rebuilds the view model's rows from them on a
 * change. The view redraws on a later turn of the event loop, so a test changes the store or the
 * model, calls settle() and then looks at the widgets. The view's callbacks only write to a shared
 * log, so a test that wants their effect makes the change itself. The last tests save pictures of
 * the view in typical states.
 */
#include "ui/history_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include <string>
#include <vector>

#include "capture/history_store.h"
#include "item_fixture.h"
#include "panel/history_panel_controller.h"
#include "panel/panel_view_model.h"
#include "settings/settings.h"
#include "support/fake_defaults_store.h"
#include "support/fake_login_items.h"
#include "ui/clipboard_item_row.h"
#include "ui/elided_text.h"
#include "ui/filter_field.h"

namespace ravelstash {
namespace {

class HistoryViewTest : public ItemFixture {
 protected:
  HistoryViewTest() {
    // Well above the 33 entries that the fullest test adds, so the limit does not get in the way.
    // The subscriptions are made in the constructor's body, when the members they use all exist.
    settings_.maxItems = 100;
    // The panel controller lists the store's entries; here the rows follow the store directly.
    store_.items.publisher()
        .sink([this](const auto& next) { list(next, store_.pinned.get()); })
        .store(listing_);
    // The first subscription has already listed the entries with the current pins, so the pins'
    // initial value is dropped. Each sink takes the changed list from its argument and only the
    // other one from the store, so the rows do not depend on whether the store already holds the
    // new value.
    store_.pinned.publisher()
        .dropFirst()
        .sink([this](const auto& next) { list(store_.items.get(), next); })
        .store(listing_);
  }
  void list(const std::vector<ClipboardItem>& entries, const std::vector<Uuid>& pins) {
    viewModel_.rows = HistoryPanelController::rowsFor(entries, pins, viewModel_.filter.get());
  }
  void setFilter(const std::string& filter) {
    // The filter is set first because list() reads it. The call to list() is needed since the
    // subscriptions follow only the store, and a new filter alone would leave the old rows in
    // place.
    viewModel_.filter = filter;
    list(store_.items.get(), store_.pinned.get());
    settle();
  }

  // Runs the posted redraw, as the event loop would after the change.
  static void settle() { QCoreApplication::processEvents(); }

  void fill(int count) {
    // Numbered from 1 in the order they are added, while the store puts the newest first: after
    // fill(3) the rows read "entry 3", "entry 2", "entry 1".
    for (int i = 1; i <= count; ++i) store_.add(text("entry " + std::to_string(i)));
    settle();
  }

  bool shown(const char* name) {
    auto* widget = view_.findChild<QWidget*>(name);
    // Visibility is judged relative to the view, so this works although most tests do not show it
    // on screen. A name that no widget has counts as not shown.
    return widget && widget->isVisibleTo(&view_);
  }
  std::vector<ClipboardItemRow*> rows() {
    std::vector<ClipboardItemRow*> result;
    for (auto* row : view_.findChildren<ClipboardItemRow*>()) {
      if (row->isVisibleTo(&view_)) result.push_back(row);
    }
    // findChildren() follows the object tree, which need not match the order on screen, so the
    // rows are sorted by their index. Position 0 of the result is the top visible row.
    std::sort(result.begin(), result.end(),
              [](auto* a, auto* b) { return a->index() < b->index(); });
    return result;
  }
  std::string previewOf(const ClipboardItem& item) {
    // Only for text entries: std::get throws for another kind. The callbacks below use it too, so
    // tests trigger them on text rows alone.
    return std::get<ClipboardItem::Kind::Text>(item.kind().value).preview;
  }
  // The actions of the row's context menu, which stays open until `closeContextMenu`.
  QList<QAction*> openContextMenu(ClipboardItemRow* row) {
    // Sent straight to the row, so no real pointer is involved. The menu is then looked up as a
    // child of the view, and an empty list comes back if there is none.
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(10, 10), QPoint(10, 10));
    QCoreApplication::sendEvent(row, &menuEvent);
    auto* menu = view_.findChild<QMenu*>();
    return menu ? menu->actions() : QList<QAction*>{};
  }
  void closeContextMenu() {
    auto* menu = view_.findChild<QMenu*>();
    menu->close();
    // Deleted at once, so that the next openContextMenu() cannot find this menu instead of the new
    // one. A menu must be open when this is called.
    delete menu;
  }
  QScrollBar* scrollBar() { return view_.findChild<QScrollArea*>("list")->verticalScrollBar(); }
  // Where the row at `position` is within the visible part of the list.
  QRect inViewport(int position) {
    auto* viewport = view_.findChild<QScrollArea*>("list")->viewport();
    auto* row = rows().at(position);
    // A negative top means that the row begins above the visible part, and a bottom beyond the
    // viewport's height that it ends below it.
    return {row->mapTo(viewport, QPoint(0, 0)), row->size()};
  }

  // The order matters: the settings are built on the two fakes, the store on the settings, and the
  // view on the view model. Members are destroyed in reverse, so the view goes first, while the
  // model and the log its callbacks write to still exist.
  FakeDefaultsStore defaults_;
  FakeLoginItems loginItems_;
  Settings settings_{defaults_, loginItems_};
  HistoryStore store_{settings_};
  PanelViewModel viewModel_;
  Cancellables listing_;
  // One line for each callback fired, in order, such as "select entry 2".
  std::vector<std::string> calls_;
  HistoryView view_{PanelContent{
      .viewModel = viewModel_,
      .onSelect =
          [this](const ClipboardItem& item) { calls_.push_back("select " + previewOf(item)); },
      .onDelete =
          [this](const ClipboardItem& item) { calls_.push_back("delete " + previewOf(item)); },
      .onClearAll = [this] { calls_.push_back("clear all"); },
      .onPastePlainText =
          [this](const ClipboardItem& item) { calls_.push_back("plain " + previewOf(item)); },
      .onTogglePin =
          [this](const ClipboardItem& item) { calls_.push_back("pin " + previewOf(item)); },
      .onClearFilter = [this] { calls_.push_back("clear filter"); },
  }};
};

TEST_F(HistoryViewTest, EmptyStateUntilTheFirstItemAndAfterTheLast) {
  settle();
  EXPECT_TRUE(shown("title"));
  EXPECT_TRUE(shown("emptyState"));
  EXPECT_FALSE(shown("clearAll"));
  EXPECT_FALSE(shown("list"));
  EXPECT_FALSE(shown("footer"));

  store_.add(text("first"));
  settle();
  EXPECT_FALSE(shown("emptyState"));
  EXPECT_TRUE(shown("clearAll"));
  EXPECT_TRUE(shown("list"));
  EXPECT_TRUE(shown("footer"));

  store_.remove(store_.items.get()[0].id());
  settle();
  EXPECT_TRUE(shown("emptyState"));
  EXPECT_FALSE(shown("clearAll"));
  EXPECT_FALSE(shown("list"));
  EXPECT_FALSE(shown("footer"));
}

TEST_F(HistoryViewTest, ListHeightIsTheContentBetweenOneAnd440) {
  // Contents of 0 and 0.4 are raised to 1, 900 is cut to 440, and 300 between the bounds passes
  // unchanged.
  const struct {
    double content;
    int shown;
  } cases[] = {{0, 1}, {0.4, 1}, {300, 300}, {440, 440}, {900, 440}};
  for (const auto& c : cases)
    EXPECT_EQ(HistoryView::listHeightFor(c.content), c.shown) << c.content;
}

TEST_F(HistoryViewTest, ListTakesItsMeasuredHeightAndTheViewFitsAroundIt) {
  EXPECT_EQ(view_.listHeight(), 1) << "before the first measurement";
  store_.add(text("one"));
  store_.add(text("two\nlines"));
  store_.add(image(1920, 1080));
  EXPECT_EQ(view_.listHeight(), 1) << "drawn on a later turn, once the values are stored";
  // Taken from a temporary view on the same model before the event loop turns. It serves below as
  // an upper bound for what the view adds around the list.
  const int emptyFitting =
      HistoryView(PanelContent{viewModel_, {}, {}, {}, {}, {}, {}}).sizeHint().height();
  settle();

  // The content is 12 px on top of the rows' own heights, each taken at a width of 380 - 12 = 368,
  // plus 2 px for each of the two gaps between three rows.
  int expected = 2 * 6;
  for (auto* row : rows()) expected += row->heightForWidth(380 - 12);
  expected += 2 * 2;
  EXPECT_EQ(view_.listContentHeight(), expected);
  EXPECT_EQ(view_.listHeight(), expected);
  EXPECT_GT(view_.fittingHeight(), expected);
  EXPECT_LT(view_.fittingHeight(), expected + emptyFitting);

  // With the three entries above this makes 33 rows. The content height keeps growing while the
  // list stops at 440 and scrolls.
  fill(30);
  EXPECT_GT(view_.listContentHeight(), 440);
  EXPECT_EQ(view_.listHeight(), 440);
}

TEST_F(HistoryViewTest, FittingHeightDrawsPendingChangesFirst) {
  settle();
  const int empty = view_.fittingHeight();
  store_.add(text("one"));
  // There is no settle() after the add on purpose: fittingHeight() has to carry out the waiting
  // redraw itself, or it would still return the height of the empty view.
  EXPECT_NE(view_.fittingHeight(), empty);
  EXPECT_EQ(view_.listHeight(), static_cast<int>(view_.listContentHeight()));
}

TEST_F(HistoryViewTest, FooterHintsInBothProfiles) {
  using Glyphs = KeyDisplay::Glyphs;
  EXPECT_EQ(HistoryView::footerText(true, false, Glyphs::symbols),
            QString::fromUtf8("↑↓ Navigate    ↩ Paste    ⇧↩ Plain Text    ⌫ Delete    ⎋ Close"));
  EXPECT_EQ(
      HistoryView::footerText(false, false, Glyphs::symbols),
      QString::fromUtf8("↩ Copy, then press ⌘V to paste    ⇧↩ Plain Text    ⌫ Delete    ⎋ Close"));
  EXPECT_EQ(HistoryView::footerText(true, false, Glyphs::words),
            "Up/Down Navigate    Return Paste    Shift+Return Plain Text    Backspace Delete    "
            "Esc Close");
  EXPECT_EQ(HistoryView::footerText(false, false, Glyphs::words),
            "Return Copy, then press Ctrl+V to paste    Shift+Return Plain Text    "
            "Backspace Delete    Esc Close");

  // One entry is enough to bring the footer up, as it is hidden while the history is empty.
  fill(1);
  auto* footer = view_.findChild<QLabel*>("footer");
  // Spaces inside a group do not break, nor keys ("Up/Down"), so a line too narrow breaks
  // between groups only.
  const auto shown = [&] {
    // text() returns a copy, so undoing the special characters here leaves the label as it is.
    return footer->text().replace(QChar(0x00A0), ' ').remove(QChar(0x2060));
  };
  viewModel_.canAutoPaste = false;
  settle();
  EXPECT_EQ(shown(), HistoryView::footerText(false));
  viewModel_.canAutoPaste = true;
  settle();
  EXPECT_EQ(shown(), HistoryView::footerText(true));
  // The checks cover both sides of the rule: no-break spaces join a key to its action, while the
  // four spaces between groups stay ordinary. The word joiner after the slash keeps "Up/Down" in
  // one piece.
  EXPECT_TRUE(footer->text().contains(QString::fromUtf8("Shift+Return\u00A0Plain\u00A0Text")));
  EXPECT_TRUE(footer->text().contains(QString::fromUtf8("Plain\u00A0Text    Backspace")));
  EXPECT_TRUE(footer->text().contains(QString::fromUtf8("Up/\u2060Down\u00A0Navigate")));
}

TEST_F(HistoryViewTest, AFilterTakesTheTitlesPlaceAndShowsNoMatchesWhenNothingMatches) {
  fill(3);
  setFilter("entry 2");
  EXPECT_FALSE(shown("title"));
  EXPECT_TRUE(shown("filter"));
  EXPECT_EQ(view_.findChild<FilterField*>("filter")->text(), "entry 2");
  EXPECT_FALSE(shown("clearAll")) << "clearing would take entries the user cannot see";
  EXPECT_EQ(rows().size(), 1u);
  EXPECT_EQ(previewOf(rows()[0]->item()), "entry 2");

  // The words are tinted where they occur in the preview, in any order.
  setFilter("2 ENTRY");
  const auto* preview = rows()[0]->findChild<ElidedText*>("preview");
  // The pairs are start and end, with the end not included: in "entry 2" the word takes 0 to 5 and
  // the digit 6 to 7. They come in the order of the text, not of the filter, and case does not
  // matter.
  EXPECT_EQ(preview->highlights(), (QList<std::pair<int, int>>{{0, 5}, {6, 7}}));

  // The history still has three entries, so this must be told apart from the empty state, and the
  // footer stays.
  setFilter("zzz");
  EXPECT_TRUE(shown("noMatches"));
  EXPECT_FALSE(shown("emptyState"));
  EXPECT_FALSE(shown("list"));
  EXPECT_TRUE(shown("footer"));
  EXPECT_TRUE(view_.findChild<QLabel*>("footer")->text().contains("Clear"));
  // The fixture's callback only logs the click, so the test empties the filter itself further
  // down.
  view_.findChild<QToolButton*>("clearFilter")->click();
  EXPECT_EQ(calls_.back(), "clear filter");

  setFilter("");
  EXPECT_TRUE(shown("title"));
  EXPECT_FALSE(shown("filter"));
  EXPECT_FALSE(shown("noMatches"));
  EXPECT_EQ(rows().size(), 3u);
  EXPECT_TRUE(rows()[0]->findChild<ElidedText*>("preview")->highlights().isEmpty());
}

TEST_F(HistoryViewTest, PinnedRowsComeFirstWithAPinAndClearAllHidesWhenOnlyTheyAreLeft) {
  fill(3);
  store_.pin(store_.items.get()[2].id());  // entry 1
  settle();
  ASSERT_EQ(rows().size(), 3u);
  EXPECT_EQ(previewOf(rows()[0]->item()), "entry 1");
  EXPECT_TRUE(rows()[0]->findChild<QLabel*>("pin")->isVisibleTo(rows()[0]));
  // The pin label exists in unpinned rows too and is merely hidden there, so its visibility is
  // what counts.
  EXPECT_FALSE(rows()[1]->findChild<QLabel*>("pin")->isVisibleTo(rows()[1]));
  EXPECT_TRUE(shown("clearAll"));
  EXPECT_TRUE(view_.findChild<QPushButton*>("clearAll")->toolTip().contains("pinned"));
  // Leaves the pinned "entry 1" alone. The button has nothing left to clear and hides, but a
  // history with one row is not empty.
  store_.clearUnpinned();
  settle();
  EXPECT_EQ(rows().size(), 1u);
  EXPECT_FALSE(shown("clearAll"));
  EXPECT_FALSE(shown("emptyState"));
}

TEST_F(HistoryViewTest, RowsInHistoryOrderWithDigitsAndTheSelectionHighlighted) {
  fill(12);
  viewModel_.selectedIndex = 2;
  settle();
  const auto shownRows = rows();
  ASSERT_EQ(shownRows.size(), 12u);
  for (std::size_t i = 0; i < shownRows.size(); ++i) {
    EXPECT_EQ(shownRows[i]->item().id(), store_.items.get()[i].id());
    EXPECT_EQ(shownRows[i]->isSelected(), i == 2) << i;
    auto* digit = shownRows[i]->findChild<QLabel*>("digit");
    // A hidden digit label is read as an empty string, to be compared with what digitText() gives
    // for that position.
    EXPECT_EQ(digit->isVisibleTo(shownRows[i]) ? digit->text() : "",
              ClipboardItemRow::digitText(static_cast<std::int64_t>(i)));
  }

  // With twelve rows the valid indexes are 0 to 11, so 12 is just past the end and -1 just before
  // the start. Both must act like no selection at all.
  for (std::optional<std::int64_t> none :
       {std::optional<std::int64_t>(12), std::optional<std::int64_t>(-1),
        std::optional<std::int64_t>()}) {
    viewModel_.selectedIndex = none;
    settle();
    for (auto* row : rows()) EXPECT_FALSE(row->isSelected());
  }

  // A new copy moves every row down one place; their digits follow.
  store_.add(text("newest"));
  settle();
  // `shownRows` holds widgets from before the redraw, so this relies on an entry keeping its
  // widget when it moves down.
  EXPECT_EQ(rows()[1]->item().id(), shownRows[0]->item().id());
  EXPECT_EQ(rows()[1]->index(), 1);
}

TEST_F(HistoryViewTest, DecodedImageReplacesItsPlaceholderRowInPlace) {
  fill(2);
  const ClipboardItem pending = undecodedImage(300, 200);
  store_.add(pending);
  settle();
  ASSERT_EQ(rows().size(), 3u);
  EXPECT_NE(rows()[0]->findChild<QLabel*>("thumbnailPlaceholder"), nullptr);
  // Kept as a pointer, to tell a row that was left alone from one rebuilt with the same content.
  ClipboardItemRow* unchanged = rows()[1];

  // withKind() keeps the entry's id, and by that id the store finds the placeholder to replace, so
  // the row stays in its place.
  store_.replace(pending.withKind(image(300, 200).kind()));
  settle();
  ASSERT_EQ(rows().size(), 3u);
  EXPECT_EQ(rows()[0]->item().id(), pending.id());
  EXPECT_EQ(rows()[0]->findChild<QLabel*>("thumbnailPlaceholder"), nullptr);
  EXPECT_NE(rows()[0]->findChild<QLabel*>("thumbnail"), nullptr);
  EXPECT_EQ(rows()[1], unchanged) << "the other rows keep their widgets";
}

TEST_F(HistoryViewTest, HoverSelectsOnlyWhenThePointerHasMoved) {
  fill(6);
  viewModel_.selectedIndex = 0;
  settle();

  view_.hoverEntered(3, {100, 200});
  EXPECT_EQ(viewModel_.selectedIndex.get(), 3);
  EXPECT_EQ(viewModel_.lastHoverLocation, (Point{100, 200}));

  // The keyboard moves on; rows that scroll under the still pointer do not take it back.
  viewModel_.selectedIndex = 5;
  // Same point as the last hover, so the call is ignored although it names another row.
  view_.hoverEntered(4, {100, 200});
  EXPECT_EQ(viewModel_.selectedIndex.get(), 5);

  // A quarter of a pixel is enough to count as a move, so positions must not be rounded before
  // they are compared.
  view_.hoverEntered(4, {100, 200.25});
  EXPECT_EQ(viewModel_.selectedIndex.get(), 4);

  // A row appearing under a still pointer (the panel placed there) keeps the selection; the
  // pointer moving over it takes it, then leaving it changes nothing.
  settle();
  auto* row = rows()[1];
  const QPointF global(30, 40);
  // Entering alone must not select, even at a point that differs from the last hover. The hover
  // move sent next goes from (4, 5) to (5, 5) and does select.
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), global);
  QCoreApplication::sendEvent(row, &enter);
  EXPECT_EQ(viewModel_.selectedIndex.get(), 4);
  QHoverEvent move(QEvent::HoverMove, QPointF(5, 5), global, QPointF(4, 5));
  QCoreApplication::sendEvent(row, &move);
  EXPECT_EQ(viewModel_.selectedIndex.get(), 1);
  // Qt counts y downwards from the top, so the expected value is flipped: on a primary screen at
  // (0, 0) that is 1080 high, y = 40 becomes 1040.
  const QRect primary = QGuiApplication::primaryScreen()->geometry();
  EXPECT_EQ(viewModel_.lastHoverLocation,
            (Point{30.0 - primary.x(), primary.y() + primary.height() - 40.0}))
      << "in the logic's bottom-left-origin coordinates";
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(row, &leave);
  EXPECT_EQ(viewModel_.selectedIndex.get(), 1);
}

TEST_F(HistoryViewTest, ClickAndContextMenuCallTheRowsCallbacks) {
  fill(3);
  // The same widget is used to the end of the test, even after its entry is pinned and moves to
  // the top.
  auto* row = rows()[1];  // "entry 2"
  for (const auto modifiers : {Qt::NoModifier, Qt::ShiftModifier}) {
    const QPointF inside(10, 10);
    // A click takes both a press and a release. Without a modifier it selects the entry, and with
    // Shift it pastes it as plain text.
    QMouseEvent press(QEvent::MouseButtonPress, inside, row->mapToGlobal(inside), Qt::LeftButton,
                      Qt::LeftButton, modifiers);
    QMouseEvent release(QEvent::MouseButtonRelease, inside, row->mapToGlobal(inside),
                        Qt::LeftButton, Qt::NoButton, modifiers);
    QCoreApplication::sendEvent(row, &press);
    QCoreApplication::sendEvent(row, &release);
  }
  EXPECT_EQ(calls_, (std::vector<std::string>{"select entry 2", "plain entry 2"}));

  // Each round triggers one of the four actions and needs a menu of its own, as the last one was
  // deleted.
  for (const int entry : {0, 1, 2, 3}) {
    const auto actions = openContextMenu(row);
    ASSERT_EQ(actions.size(), 4);
    EXPECT_EQ(actions[0]->text(), "Paste");
    EXPECT_EQ(actions[1]->text(), "Paste as Plain Text");
    EXPECT_TRUE(actions[1]->isEnabled());
    EXPECT_EQ(actions[2]->text(), "Pin");
    EXPECT_EQ(actions[2]->shortcut(), QKeySequence("Ctrl+P"));
    EXPECT_EQ(actions[3]->text(), "Delete");
    actions[entry]->trigger();
    closeContextMenu();
  }
  EXPECT_EQ(calls_, (std::vector<std::string>{"select entry 2", "plain entry 2", "select entry 2",
                                              "plain entry 2", "pin entry 2", "delete entry 2"}));
  // Triggering "Pin" above only wrote to the log, so the entry is pinned in the store here. Index
  // 1 is "entry 2", the row under test.
  store_.pin(store_.items.get()[1].id());
  settle();
  EXPECT_EQ(openContextMenu(row)[2]->text(), "Unpin");
  closeContextMenu();

  view_.findChild<QPushButton*>("clearAll")->click();
  EXPECT_EQ(calls_.back(), "clear all");
}

TEST_F(HistoryViewTest, PasteAsPlainTextIsOfferedForTextAndFilesOnly) {
  store_.add(image(40, 30));
  store_.add(other("application/x-ravelstash-test", "?"));
  store_.add(files({"/tmp/a.txt"}));
  store_.add(text("words"));
  settle();
  // In row order, newest first, which is the reverse of the adds above: text, files, the other
  // type, image.
  const bool expected[] = {true, true, false, false};
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    const auto actions = openContextMenu(rows()[i]);
    ASSERT_EQ(actions.size(), 4);
    EXPECT_EQ(actions[1]->isEnabled(), expected[i]);
    EXPECT_TRUE(actions[0]->isEnabled());
    closeContextMenu();
  }
}

TEST_F(HistoryViewTest, SelectionScrollsIntoViewByTheLeastAmount) {
  fill(30);
  view_.resize(view_.sizeHint());
  // This test shows the view on screen, so that the scroll area is laid out at its real size and
  // has a range to scroll in.
  view_.show();
  settle();
  const int visible = view_.listHeight();
  ASSERT_EQ(visible, 440);
  EXPECT_EQ(scrollBar()->value(), 0);
  EXPECT_EQ(scrollBar()->maximum(), view_.listContentHeight() - visible) << "the rest scrolls";

  viewModel_.selectedIndex = 20;
  settle();
  // QRect's bottom() is the last pixel row inside the rectangle, so one more gives the edge to
  // compare with the list's height.
  EXPECT_EQ(inViewport(20).bottom() + 1, visible) << "just far enough: at the bottom edge";
  const int scrolled = scrollBar()->value();

  // Row 19 lies just above row 20, which sits at the bottom edge, so selecting it must not move
  // the list. Nor must dropping the selection, checked next.
  viewModel_.selectedIndex = 19;  // already in view
  settle();
  EXPECT_EQ(scrollBar()->value(), scrolled);

  viewModel_.selectedIndex = std::nullopt;
  settle();
  EXPECT_EQ(scrollBar()->value(), scrolled);

  // This row lies above the visible part, so the least movement puts its top at the upper edge,
  // not its bottom at the lower one.
  viewModel_.selectedIndex = 1;
  settle();
  EXPECT_EQ(inViewport(1).top(), 0) << "scrolled up until its top shows";
  view_.hide();
}

}  // namespace
}  // namespace ravelstash

namespace ravelstash {
namespace {

// Pictures of the panel's content for people to look at; the checks only make sure they exist.
class HistoryViewScreenshot : public HistoryViewTest {
 protected:
  void save(const char* name) {
    // The redraw comes first, since it changes the size hint that the view is then resized to.
    settle();
    view_.layout()->activate();  // a window's minimum size follows its content only then
    view_.resize(view_.sizeHint());
    const QImage picture = view_.grab().toImage();
    ASSERT_TRUE(QDir().mkpath(RS_SCREENSHOT_DIR));
    const QString path = QString(RS_SCREENSHOT_DIR) + "/" + name;
    EXPECT_TRUE(picture.save(path)) << path.toStdString();
    // The picture is counted in device pixels: at a ratio of 2, a view 380 wide must give a
    // picture 760 wide.
    EXPECT_EQ(picture.size(), view_.size() * picture.devicePixelRatio());
  }
};

TEST_F(HistoryViewScreenshot, EmptyAndFilled) {
  save("history_empty.png");

  store_.add(other("application/x-ravelstash-test", std::string(3'400, 'x')));
  store_.add(files({"/home/user/Documents/report.pdf"}));
  store_.add(files({"/tmp/a.txt", "/tmp/b.png", "/tmp/photos"}));
  store_.add(image(1920, 1080));
  store_.add(
      text("A longer note that was copied from an editor, with enough words to wrap "
           "over more than three lines of the row so that the last one ends in an "
           "ellipsis where it is cut off.\nAnd a second paragraph."));
  store_.add(text("Short text"));
  // Row 0 is "Short text", added last, so this selects the long note, whose cut-off third line
  // then shows on the highlight.
  viewModel_.selectedIndex = 1;
  save("history_rows.png");

  viewModel_.canAutoPaste = false;
  save("history_copy_only.png");
}

TEST_F(HistoryViewScreenshot, FilteredAndPinned) {
  store_.add(files({"/home/user/Documents/cafe-menu.pdf"}));
  store_.add(text("Lunch at the café on Friday?"));
  store_.add(text("git log --oneline | head"));
  store_.add(text("The cafeteria opens at 8"));
  store_.add(image(1920, 1080));
  // Of the five entries, newest first, index 2 is the "git log" text.
  store_.pin(store_.items.get()[2].id());
  store_.pin(store_.items.get()[0].id());
  viewModel_.selectedIndex = 0;
  save("history_pinned.png");

  setFilter("cafe");
  // Set after the filter, because the index counts the filtered rows.
  viewModel_.selectedIndex = 1;
  save("history_filtered.png");

  setFilter("caffeine");
  save("history_no_matches.png");
}

}  // namespace
}  // namespace ravelstash
