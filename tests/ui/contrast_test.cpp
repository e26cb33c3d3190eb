// Text of the panel and the settings window reads on what it is drawn on, under a light and a
// dark desktop palette, measured on the rendered pixels.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QStyle>
#include <QStyleFactory>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../paste/paste_fixture.h"
#include "capture/history_store.h"
#include "panel/history_panel_controller.h"
#include "panel/panel_view_model.h"
#include "preferences/preferences_window_controller.h"
#include "support/fake_key_event_monitor.h"
#include "support/image_fixtures.h"
#include "ui/elided_text.h"
#include "ui/history_view.h"
#include "ui/panel_style.h"
#include "ui/qt_preferences_form.h"
#include "ui/qt_preferences_window.h"

namespace ravelstash {
namespace {

// Breeze Dark's colours, a dark palette as Plasma hands it to Qt programs.
QPalette darkPalette() {
  QPalette p;
  const QColor window(0x20, 0x23, 0x26), text(0xfc, 0xfc, 0xfc), base(0x14, 0x16, 0x18);
  // Without a colour group, setColor sets the role for active, inactive and disabled widgets
  // alike, so disabled text gets the same colour here as enabled text.
  p.setColor(QPalette::Window, window);
  p.setColor(QPalette::WindowText, text);
  p.setColor(QPalette::Base, base);
  p.setColor(QPalette::AlternateBase, window);
  p.setColor(QPalette::Text, text);
  p.setColor(QPalette::Button, QColor(0x29, 0x2c, 0x30));
  p.setColor(QPalette::ButtonText, text);
  p.setColor(QPalette::Highlight, QColor(0x3d, 0xae, 0xe9));
  p.setColor(QPalette::HighlightedText, text);
  p.setColor(QPalette::ToolTipBase, window);
  p.setColor(QPalette::ToolTipText, text);
  return p;
}

struct NamedPalette {
  const char* name;
  QPalette palette;
};

std::vector<NamedPalette> palettes() {
  // The factory hands over ownership of the style. It is needed only for standardPalette(), which
  // returns a palette by value, so it may go when the function returns.
  std::unique_ptr<QStyle> fusion(QStyleFactory::create("Fusion"));
  return {{"light", fusion->standardPalette()}, {"dark", darkPalette()}};
}

// The contrast of the text in `area` of `picture`: against the colour most of the area has, the
// pixel that stands out most, which a glyph's stems cover fully.
double renderedContrast(const QImage& picture, QRect area) {
  std::map<QRgb, int> counts;
  // QRect's bottom() and right() are the last row and column inside the area, hence `<=`. An empty
  // area runs neither loop, leaves `counts` empty and gives the result 1, the contrast of a colour
  // with itself.
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) ++counts[picture.pixel(x, y)];
  }
  QRgb background = 0;
  int most = -1;
  // The background is the most frequent colour, and on a tie the one first in the map's order.
  // With 900 white, 40 grey and 60 black pixels it is white, and the result is then the black
  // pixels' 21, however few they are.
  for (const auto& [rgb, count] : counts) {
    if (count > most) {
      most = count;
      background = rgb;
    }
  }
  double best = 1;
  for (const auto& [rgb, count] : counts) {
    best = std::max(best, PanelStyle::contrast(QColor(rgb), QColor(background)));
  }
  return best;
}

// Every text label under `top` that shows, measured where it is drawn.
void expectLegible(QWidget& top, const char* what) {
  // Activating the layout first brings the size hint up to date, so that adjustSize() leaves room
  // for texts set just before. The events run next let posted layout and redraw work finish before
  // the picture is taken.
  if (top.layout()) top.layout()->activate();
  top.adjustSize();
  QCoreApplication::processEvents();
  const QImage picture = top.grab().toImage().convertToFormat(QImage::Format_RGB32);
  // The picture is in device pixels while widget positions are logical. At a ratio of 2, a label
  // at (10, 20) of size 100 x 16 is looked up at (20, 40) with size 200 x 32.
  const double scale = picture.devicePixelRatio();
  int measured = 0;
  for (QWidget* widget : top.findChildren<QWidget*>()) {
    // isVisibleTo() asks whether the widget would show if `top` did, so `top` itself need not be
    // on screen.
    if (!widget->isVisibleTo(&top)) continue;
    auto* label = qobject_cast<QLabel*>(widget);
    // Labels without text have no glyphs to measure and are passed over. When `label` is null
    // below, the widget is known to be an ElidedText, which is what makes the static_cast valid.
    const bool text = (label && !label->text().isEmpty()) || qobject_cast<ElidedText*>(widget);
    if (!text) continue;
    const QRect area(widget->mapTo(&top, QPoint(0, 0)) * scale, widget->size() * scale);
    SCOPED_TRACE(std::string(what) + ": " + widget->objectName().toStdString() + " " +
                 (label ? label->text().toStdString()
                        : static_cast<ElidedText*>(widget)->text().toStdString()));
    // The area is clipped to the picture, as pixel() must not be asked for a position outside it.
    EXPECT_GE(renderedContrast(picture, area.intersected(picture.rect())),
              PanelStyle::kMinimumContrast);
    ++measured;
  }
  // Without this count the check would pass for a window in which no text was found.
  EXPECT_GT(measured, 0) << what;
}

class ContrastTest : public PasteFixture {
 protected:
  ClipboardItem item(const std::string& type, const std::string& data) {
    return *capture({{{type, data}}});
  }

  // The palette belongs to the whole application, so tests run later in the same process would
  // inherit the last one set here. `original_` is read when the fixture is constructed, before the
  // test body changes it.
  void TearDown() override { QApplication::setPalette(original_); }
  const QPalette original_ = QApplication::palette();
};

TEST_F(ContrastTest, ThePanelsTextsReadOnTheWindowAndOnTheHighlight) {
  for (const auto& [name, palette] : palettes()) {
    SCOPED_TRACE(name);
    // The palette is set before the view is built, and each pass builds its own store, model and
    // view, so nothing drawn under one palette carries over to the next.
    QApplication::setPalette(palette);
    HistoryStore store(settings_);
    PanelViewModel model;
    HistoryView view(PanelContent{model, {}, {}, {}, {}, {}, {}});
    const auto png = fixtures::png(64, 48);
    store.add(item("text/uri-list", "file:///home/user/report.pdf\r\n"));
    store.add(item("image/png", std::string(png.begin(), png.end())));
    store.add(item("UTF8_STRING", "An entry with a caption"));
    store.add(item("UTF8_STRING", "The selected entry"));
    // Entries are listed newest first, so index 3 of four is the file added first. Pinning moves
    // it to the top row, which leaves the newest entry, "The selected entry", at row 1, where the
    // selection is put below.
    store.pin(store.items.get()[3].id());
    model.rows = HistoryPanelController::rowsFor(store.items.get(), store.pinned.get(), {});
    model.selectedIndex = 1;
    QCoreApplication::processEvents();
    expectLegible(view, "rows");
    ASSERT_TRUE(QDir().mkpath(RS_SCREENSHOT_DIR));
    view.grab().save(QString(RS_SCREENSHOT_DIR) + "/history_" + name + ".png");

    // No controller recomputes the rows here, so the test sets both the filter and the empty list
    // it would lead to.
    model.filter = "nothing like it";
    model.rows = {};
    QCoreApplication::processEvents();
    expectLegible(view, "no matches");
  }
}

TEST_F(ContrastTest, TheSettingsWindowsTextsAndErrorsRead) {
  for (const auto& [name, palette] : palettes()) {
    SCOPED_TRACE(name);
    QApplication::setPalette(palette);
    FakeKeyEventMonitor keyEvents;
    // The factory below keeps a second reference to the window it makes, which is how the test
    // reaches the form. It stays null until the controller asks for the window, hence the check
    // after show().
    std::shared_ptr<QtPreferencesWindow> window;
    // Comes before the controller is built, because the notes of `input_` are read while its
    // services are put together.
    input_.trusted = false;
    PreferencesWindowController controller{
        settings_, paste_,
        PreferencesWindowServices{
            [&](const std::string& title, PreferencesWindowDelegate& delegate) {
              window = std::make_shared<QtPreferencesWindow>(title, delegate);
              return window;
            },
            keyEvents, workspace_,
            PreferencesServices{loginItems_, input_, layout_, queue_, KeyDisplay::kPlatformGlyphs,
                                "", input_.unavailableNote(), input_.accessNote()}}};
    controller.show();
    ASSERT_NE(window, nullptr);
    // The failure is set up before the box is checked, so that it is in place when the toggle is
    // acted on.
    loginItems_.failWith("Permission denied");
    window->form()->launchAtLogin()->setChecked(true);
    settings_.shortcutProblem = "This shortcut is taken by another program: record another one.";
    QCoreApplication::processEvents();
    expectLegible(*window, "settings");
    window->grab().save(QString(RS_SCREENSHOT_DIR) + "/settings_" + name + ".png");
    // `settings_` belongs to the fixture and outlives the pass, so the message would otherwise be
    // there already when the next palette's window opens.
    settings_.shortcutProblem = std::string();
  }
}

TEST(PanelStyle, LegibleKeepsWhatReadsAndMovesTheRestTheShortestWay) {
  struct Case {
    QColor color, background;
    bool kept;  // reads as it is: only its alpha is blended in
  };
  const std::vector<Case> cases = {
      {Qt::black, Qt::white, true},
      {QColor(0, 0, 0, 150), QColor(0xef, 0xef, 0xef), true},       // a dimmed text that reads
      {QColor(0, 0, 0, 77), QColor(0xef, 0xef, 0xef), false},       // one too faint: darkened
      {Qt::white, QColor(0x3d, 0xae, 0xe9), false},                 // white on a light highlight
      {QColor(0xe0, 0x1b, 0x24), QColor(0x20, 0x23, 0x26), false},  // red on a dark window
  };
  // The two ends of the scale: black on white gives (1 + 0.05) / (0 + 0.05) = 21, and a colour on
  // itself gives 1.
  EXPECT_DOUBLE_EQ(PanelStyle::contrast(Qt::black, Qt::white), 21);
  EXPECT_DOUBLE_EQ(PanelStyle::contrast(Qt::red, Qt::red), 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.color.name(QColor::HexArgb).toStdString());
    const QColor shown = PanelStyle::legible(c.color, c.background);
    EXPECT_GE(PanelStyle::contrast(shown, c.background), PanelStyle::kMinimumContrast);
    EXPECT_EQ(shown.alpha(), 255);
    const double share = c.color.alphaF();
    // This is the red that plain alpha blending would show. For black with alpha 150 on 0xef, the
    // share is 150 / 255 = 0.588 and the red 0.937 * (1 - 0.588) = 0.386. An opaque colour has
    // share 1 and keeps its own red. A kept colour must come within 0.01 of this value, and a
    // moved one must differ by more.
    const double blendedRed = c.background.redF() + (c.color.redF() - c.background.redF()) * share;
    if (c.kept) {
      EXPECT_NEAR(shown.redF(), blendedRed, 0.01);
    } else {
      EXPECT_GT(std::abs(shown.redF() - blendedRed), 0.01) << "moved";
    }
  }
}

}  // namespace
}  // namespace ravelstash
