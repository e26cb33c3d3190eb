// QtPanelWindow: the history panel's floating window on Qt, around the history view.
#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>

#include "panel/panel_window.h"

namespace ravelstash {

class HistoryView;

class QtPanelWindow : public QWidget, public PanelWindow {
 public:
  // `compositing`: a compositor draws the rounded corners see-through; without one the window
  // is cut to its rounded shape. `floatOnAllDesktops`, if set, is given the native window before
  // each show, to put it on every desktop and out of the taskbar. `placeWindow`, if set, is
  // given the window's id (kWindowId) and frame at each move, where a window cannot move itself.
  QtPanelWindow(const PanelContent& content, PanelWindowDelegate& delegate, bool compositing,
                std::function<void(std::uint64_t)> floatOnAllDesktops = {},
                std::function<void(const std::string&, Rect)> placeWindow = {});
  ~QtPanelWindow() override;

  bool isVisible() override { return QWidget::isVisible(); }
  bool isKeyWindow() override;
  Rect frame() override;
  void setContentSize(double width, double height) override;
  void setFrameOrigin(Point bottomLeft) override;
  void setFrameTopLeftPoint(Point topLeft) override;
  void invalidateShadow() override;
  void makeKeyAndOrderFront() override;
  void orderOut() override;
  double fittingHeight() override;

  // Made when the panel is first measured or shown: until then nothing of it is drawn or laid
  // out, which keeps start-up and an unused panel cheap.
  HistoryView& view();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void applyShape();
  void showWithItsOwnAppId();

  PanelContent content_;
  PanelWindowDelegate* delegate_;
  HistoryView* view_ = nullptr;
  bool compositing_;
  std::function<void(std::uint64_t)> floatOnAllDesktops_;
  std::function<void(const std::string&, Rect)> placeWindow_;
};

}  // namespace ravelstash
