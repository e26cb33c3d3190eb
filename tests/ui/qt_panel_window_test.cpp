#include "ui/qt_panel_window.h"

#include <QCoreApplication>

#include "../panel/panel_fixture.h"

namespace ravelstash {
namespace {

struct NoDelegate : PanelWindowDelegate {
  void windowDidResignKey() override { ++resigned; }
  int resigned = 0;
};

class QtPanelWindowTest : public PanelFixture {
 protected:
  NoDelegate delegate_;
  // The fixture's controller lists the entries in this view model.
  QtPanelWindow window_{
      PanelContent{panel_->viewModel(), [](const ClipboardItem&) {}, [](const ClipboardItem&) {},
                   [] {}, [](const ClipboardItem&) {}, [](const ClipboardItem&) {}, [] {}},
      delegate_, false};
};

TEST_F(QtPanelWindowTest, FitsItsContentAsEntriesComeAndGo) {
  fill(2);
  window_.show();  // a shown window's layout holds it at a minimum size unless told not to
  QCoreApplication::processEvents();
  const double two = window_.fittingHeight();
  store_.remove(store_.items.get()[0].id());
  // Asked before the view's own redraw has run, as the panel's deferred re-fit may be.
  const double one = window_.fittingHeight();
  EXPECT_LT(one, two);

  window_.setFrameTopLeftPoint({100, 700});
  window_.setContentSize(PanelWindow::kWidth, two);
  window_.setFrameTopLeftPoint({100, 700});
  window_.setContentSize(PanelWindow::kWidth, one);
  EXPECT_EQ(window_.frame().height, one);
  EXPECT_EQ(window_.frame().x, 100);
}

TEST_F(QtPanelWindowTest, FrameIsInBottomLeftPoints) {
  window_.setContentSize(PanelWindow::kWidth, 300);
  window_.setFrameOrigin({40, 60});
  EXPECT_EQ(window_.frame(), (Rect{40, 60, PanelWindow::kWidth, 300}));
  window_.setFrameTopLeftPoint({40, 500});
  EXPECT_EQ(window_.frame(), (Rect{40, 200, PanelWindow::kWidth, 300}));
}

}  // namespace
}  // namespace ravelstash
