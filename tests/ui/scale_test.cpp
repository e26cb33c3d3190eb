// The panel at the screen's scale (QT_SCALE_FACTOR 1, 1.5 and 2 in `make test`): text, symbols
// and thumbnails drawn at the screen's density and nothing cut off.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QPixmap>

#include <string>

#include "../paste/paste_fixture.h"
#include "panel/history_panel_controller.h"
#include "panel/panel_view_model.h"
#include "support/image_fixtures.h"
#include "ui/elided_text.h"
#include "ui/history_view.h"

namespace ravelstash {
namespace {

class ScaleTest : public PasteFixture {
 protected:
  ClipboardItem item(const std::string& type, const std::string& data) {
    // Dereferenced unchecked, so pass only data that capture() accepts.
    return *capture({{{type, data}}});
  }
};

TEST_F(ScaleTest, ThePanelIsDrawnAtTheScreensDensityWithNothingCutOff) {
  const char* factor = std::getenv("QT_SCALE_FACTOR");
  // Without the variable the screen is expected to be at scale 1.
  const double scale = factor ? std::stod(factor) : 1.0;
  EXPECT_DOUBLE_EQ(qApp->devicePixelRatio(), scale);
  decoders_.displayScale = qApp->devicePixelRatio();  // as the program sets it at start

  PanelViewModel model;
  // The callbacks stay empty because nothing in the view is clicked.
  HistoryView view(PanelContent{model, {}, {}, {}, {}, {}, {}});
  const auto png = fixtures::png(1600, 900);
  store_.add(item("application/x-ravelstash-test", "opaque"));
  store_.add(item("text/uri-list", "file:///home/user/Documents/quarterly-report.pdf\r\n"));
  store_.add(item("image/png", std::string(png.begin(), png.end())));
  store_.add(item("UTF8_STRING",
                  "A note long enough to wrap over the three lines a row shows and be cut off "
                  "with an ellipsis at the end of the third one, wherever the font breaks it."));
  store_.add(item("UTF8_STRING", "Pinned and selected"));
  // Newest first: [0] is the entry just added, and the image, followed by two more, is the [2]
  // read below. Pinning leaves entries in items.
  store_.pin(store_.items.get()[0].id());
  model.rows = HistoryPanelController::rowsFor(store_.items.get(), store_.pinned.get(), "");
  model.selectedIndex = 0;
  // The order matters: the view first takes in the new rows, the layout then works out its size
  // again, and only after the resize and another turn do the children have their final sizes.
  QCoreApplication::processEvents();
  view.layout()->activate();
  view.resize(view.sizeHint());
  QCoreApplication::processEvents();

  const double dpr = view.devicePixelRatioF();
  EXPECT_DOUBLE_EQ(dpr, scale);
  for (QLabel* label : view.findChildren<QLabel*>()) {
    // The view itself is never shown, so isVisible() would be false throughout; this asks what
    // would show if it were.
    if (!label->isVisibleTo(&view)) continue;
    SCOPED_TRACE(label->objectName().toStdString() + " " + label->text().toStdString());
    if (!label->pixmap().isNull()) {
      // Symbols and thumbnails are made for this density, not scaled up from one pixel a point.
      EXPECT_DOUBLE_EQ(label->pixmap().devicePixelRatio(), dpr);
      // One pixel of slack for rounding: a label 33 points wide at 1.5 covers 49.5 pixels, cut to
      // 49, so 48 is enough.
      EXPECT_GE(label->pixmap().width(), static_cast<int>(label->width() * dpr) - 1);
    } else if (label->wordWrap()) {
      EXPECT_LE(label->heightForWidth(label->width()), label->height());
    } else if (!label->text().isEmpty()) {
      // A label on one line cannot wrap, so it needs the full size its text asks for.
      EXPECT_LE(label->sizeHint().width(), label->width());
      EXPECT_LE(label->sizeHint().height(), label->height());
    }
  }
  for (ElidedText* text : view.findChildren<ElidedText*>()) {
    if (!text->isVisibleTo(&view)) continue;
    SCOPED_TRACE(text->text().toStdString());
    EXPECT_LE(text->heightForWidth(text->width()), text->height()) << "every line shows";
  }
  // The thumbnail has a pixel of the image for each pixel it covers.
  const auto& image = std::get<ClipboardItem::Kind::Image>(store_.items.get()[2].kind().value);
  ASSERT_NE(image.thumbnail, nullptr);
  auto* thumbnail = view.findChild<QLabel*>("thumbnail");
  ASSERT_NE(thumbnail, nullptr);
  // At scale 2, a label 40 points wide needs a thumbnail at least 79 pixels wide.
  EXPECT_GE(image.thumbnail->pixelWidth, static_cast<int>(thumbnail->width() * dpr) - 1);

  ASSERT_TRUE(QDir().mkpath(RS_SCREENSHOT_DIR));
  // The scale is part of the name, as in history_scale_1.5.png, so runs at different scales keep
  // their own pictures.
  const QString name = QString("/history_scale_%1.png").arg(scale);
  EXPECT_TRUE(view.grab().save(QString(RS_SCREENSHOT_DIR) + name));
}

}  // namespace
}  // namespace ravelstash
