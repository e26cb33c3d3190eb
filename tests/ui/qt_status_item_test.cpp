/*
 * Checks the tray item's menu, icon and log line on a platform without a tray. The item builds its
 * menu from StatusItemController, and a triggered entry reaches the counters preferences_ and
 * terminations_ only after a turn of the event loop. The icon test leaves the fixture's item
 * alone: it calls the static trayIcon() before and after placing a file in a temporary data
 * folder.
 */
#include "ui/qt_status_item.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <QTemporaryDir>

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
  // Flattens the menu to one list, with "-" for a separator, so that a single comparison covers
  // texts, order and grouping.
  std::vector<std::string> titles() {
    std::vector<std::string> result;
    for (QAction* action : item_.menu().actions()) {
      result.push_back(action->isSeparator() ? "-" : action->text().toStdString());
    }
    return result;
  }
  // Matches the whole text as it is now, so an entry is no longer found under its old title once
  // the menu is updated. Gives null when nothing matches.
  QAction* action(const std::string& title) {
    for (QAction* action : item_.menu().actions()) {
      if (action->text().toStdString() == title) return action;
    }
    return nullptr;
  }

  // Declared ahead of item_, so that the log is in place before the item is built.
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
  // The shortcut joins the title only with this call, and the existing menu has to take over the
  // new text.
  controller_.menuNeedsUpdate();
  EXPECT_NE(action("Show Clipboard History (Ctrl+Super+V)"), nullptr);
}

TEST_F(QtStatusItemTest, ChosenEntriesRunTheirActionsAfterTheMenuCloses) {
  action("Settings\u2026")->trigger();
  // Still 0: trigger() merely queues the action, which lets the menu close before a window opens.
  EXPECT_EQ(preferences_.shows, 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(preferences_.shows, 1);
  action("Quit Ravelstash")->trigger();
  QCoreApplication::processEvents();
  EXPECT_EQ(terminations_, 1);
}

// Whether the symbolic icon is installed decides, by a look at the data folders alone.
TEST_F(QtStatusItemTest, TrayIconIsTheSymbolicOneUnderItsNameOnceInstalledElseTheOwnOne) {
  QTemporaryDir data;
  ASSERT_TRUE(data.isValid());
  const QByteArray home = qgetenv("XDG_DATA_HOME"), dirs = qgetenv("XDG_DATA_DIRS");
  // Both lookups now lead into the temporary folder, so icons installed on the machine cannot
  // decide the result. Neither subfolder exists yet.
  qputenv("XDG_DATA_HOME", data.filePath("home").toUtf8());
  qputenv("XDG_DATA_DIRS", data.filePath("system").toUtf8());

  const QIcon own = QtStatusItem::trayIcon();
  // A name is set only on icons taken from a theme, so an empty one marks the program's own
  // drawing.
  EXPECT_TRUE(own.name().isEmpty());
  // The sample points scale with the size: at 16 the light line is read at (8, 6), at 44 at (22,
  // 17), as the division rounds down.
  for (const int size : {16, 22, 32, 44}) {
    SCOPED_TRACE(size);
    const QImage image = own.pixmap(size, size).toImage();
    ASSERT_EQ(image.size(), QSize(size, size));
    EXPECT_GT(qAlpha(image.pixel(size / 2, size / 16)), 0) << "the clip at the top";
    EXPECT_EQ(qAlpha(image.pixel(0, size - 1)), 0) << "transparent around the board";
    // Two tones: the dark board, and the light lines on it.
    EXPECT_LT(qGray(image.pixel(size / 4, size / 2)), 96);
    EXPECT_GT(qGray(image.pixel(size / 2, size * 26 / 64)), 160);
  }

  const QString installed = data.filePath("system/icons/hicolor/symbolic/apps");
  ASSERT_TRUE(QDir().mkpath(installed));
  // Creates an empty file, closed at the end of the statement. Its presence is enough, and the
  // pixels checked below cannot come from its content.
  QFile(installed + "/io.github.ravelstash.ravelstash-symbolic.svg").open(QIODevice::WriteOnly);
  const QIcon symbolic = QtStatusItem::trayIcon();
  EXPECT_EQ(symbolic.name(), "io.github.ravelstash.ravelstash-symbolic");
  const QImage image = symbolic.pixmap(22, 22).toImage();
  ASSERT_EQ(image.size(), QSize(22, 22));
  int opaque = 0;
  for (int y = 0; y < 22; ++y) {
    for (int x = 0; x < 22; ++x) {
      // Smoothed edges are partly transparent and may blend in other tones, so only full pixels
      // are judged.
      if (qAlpha(image.pixel(x, y)) < 255) continue;
      ++opaque;
      EXPECT_LT(qGray(image.pixel(x, y)), 96) << "one dark colour";
    }
  }
  // Keeps the loop from passing on a blank image: more than 88 of the 484 pixels must be opaque.
  EXPECT_GT(opaque, 22 * 4);

  qputenv("XDG_DATA_HOME", home);
  qputenv("XDG_DATA_DIRS", dirs);
}

TEST_F(QtStatusItemTest, WithoutATrayItSaysSoOnce) {
  ASSERT_FALSE(item_.trayAvailable()) << "the offscreen platform has no tray";
  int said = 0;
  for (const auto& line : log_.lines()) {
    if (line.message ==
        "This desktop shows no system tray; Ravelstash runs without its status icon") {
      ++said;
    }
  }
  // Counts exact matches, so both silence and a repeated message fail.
  EXPECT_EQ(said, 1);
}

}  // namespace
}  // namespace ravelstash
