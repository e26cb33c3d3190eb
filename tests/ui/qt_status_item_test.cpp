/*
 * Builds the status item's menu over the real controller and checks its titles, its actions, the
 * program's icon and the behaviour without a tray. Triggering an entry only schedules its action,
 * so tests let the event loop turn before they look at the counters.
 */
#include "ui/qt_status_item.h"

#include <QAction>
#include <QCoreApplication>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QPixmap>

#include "../panel/panel_fixture.h"
#include "menu/preferences_opener.h"
#include "support/fake_log.h"

namespace ravelstash {
namespace {

struct CountingPreferences : PreferencesOpener {
  void show() override { ++shows; }
  int shows = 0;
};

class QtStatusItemTest : public PanelFixture {
 protected:
  std::vector<std::string> titles() {
    std::vector<std::string> result;
    for (QAction* action : item_.menu().actions()) {
      // A separator becomes "-", so one list comparison covers the grouping too.
      result.push_back(action->isSeparator() ? "-" : action->text().toStdString());
    }
    return result;
  }
  // Matches the whole title, shortcut included, and gives null when no entry has it.
  QAction* action(const std::string& title) {
    for (QAction* action : item_.menu().actions()) {
      if (action->text().toStdString() == title) return action;
    }
    return nullptr;
  }

  // Declared before item_, so that it is there to catch what item_ logs while being built.
  FakeLog log_;
  CountingPreferences preferences_;
  int terminations_ = 0;
  StatusItemController controller_{
      *panel_, preferences_, store_, settings_, {layout_, [this] { ++terminations_; }}};
  QtStatusItem item_{controller_};
};

TEST_F(QtStatusItemTest, MenuShowsTheEntriesAndFollowsRetitling) {
  EXPECT_EQ(titles(), (std::vector<std::string>{"Show Clipboard History", "-", "Clear History", "-",
                                                "Settings\u2026", "-", "Quit Ravelstash"}));
  EXPECT_EQ(action("Quit Ravelstash")->shortcut().toString().toStdString(), "Ctrl+Q");
  // Until this call the title has no shortcut; the menu already built must then show the new one.
  controller_.menuNeedsUpdate();
  EXPECT_NE(action("Show Clipboard History (Ctrl+Super+V)"), nullptr);
}

TEST_F(QtStatusItemTest, ChosenEntriesRunTheirActionsAfterTheMenuCloses) {
  action("Settings\u2026")->trigger();
  // Still 0: trigger() must not run the action inline.
  EXPECT_EQ(preferences_.shows, 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(preferences_.shows, 1);
  action("Quit Ravelstash")->trigger();
  QCoreApplication::processEvents();
  EXPECT_EQ(terminations_, 1);
}

TEST_F(QtStatusItemTest, OwnIconIsDrawnFromItsSvg) {
  const QPixmap pixmap = QIcon(":/ravelstash/ravelstash.svg").pixmap(32, 32);
  ASSERT_FALSE(pixmap.isNull());
  const QImage image = pixmap.toImage();
  // Alpha is read near the middle of the top edge, then in the bottom left corner.
  EXPECT_GT(qAlpha(image.pixel(16, 2)), 0) << "the clip at the top";
  EXPECT_EQ(qAlpha(image.pixel(1, 31)), 0) << "transparent around the board";
}

TEST_F(QtStatusItemTest, WithoutATrayItSaysSoOnce) {
  ASSERT_FALSE(item_.trayAvailable()) << "the offscreen platform has no tray";
  int said = 0;
  // Counts the matching lines instead of stopping at the first, so a repeat fails too.
  for (const auto& line : log_.lines()) {
    if (line.message ==
        "This desktop shows no system tray; Ravelstash runs without its status icon") {
      ++said;
    }
  }
  EXPECT_EQ(said, 1);
}

}  // namespace
}  // namespace ravelstash
