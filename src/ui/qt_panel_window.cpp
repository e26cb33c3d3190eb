#include "ui/qt_panel_window.h"

#include <QGuiApplication>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>
#include <cmath>

#include "ui/accessibility.h"
#include "ui/history_view.h"
#include "ui/qt_screens.h"

namespace ravelstash {
namespace {

// The rounding the history view draws its outline with.
constexpr double kCornerRadius = 12;

QRect primaryGeometry() {
  const QScreen* primary = QGuiApplication::primaryScreen();
  return primary ? primary->geometry() : QRect();
}

}  // namespace

QtPanelWindow::QtPanelWindow(const PanelContent& content, PanelWindowDelegate& delegate,
                             bool compositing,
                             std::function<void(std::uint64_t)> floatOnAllDesktops,
                             std::function<void(const std::string&, Rect)> placeWindow)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::NoDropShadowWindowHint),
      content_(content),
      delegate_(&delegate),
      compositing_(compositing),
      floatOnAllDesktops_(std::move(floatOnAllDesktops)),
      placeWindow_(std::move(placeWindow)) {
  Accessibility::install();
  Accessibility::setRole(this, QAccessible::Window);
  // The words of the panel's heading, which screen readers announce as the window's name.
  setWindowTitle(HistoryView::tr("Clipboard History"));
  setWindowRole(QString::fromLatin1(kWindowId));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // The controller sizes the window to the content it measures; a minimum left over from the
  // previous content must not hold a shrinking panel at its old height.
  layout->setSizeConstraint(QLayout::SetNoConstraint);
  if (compositing_) setAttribute(Qt::WA_TranslucentBackground);
  // A fixed size, not just a size: Wayland compositors place the panel themselves, and a
  // tiling one such as sway floats a window that cannot be resized instead of tiling it.
  setFixedSize(static_cast<int>(kWidth), static_cast<int>(kInitialHeight));
  // Losing the keyboard to any other window closes the panel; a hidden panel has nothing to
  // lose, and its own context menu takes it only for a moment.
  connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focus) {
    if (focus != nullptr && focus->type() == Qt::Popup) return;
    if (focus != windowHandle() && QWidget::isVisible() && delegate_ != nullptr) {
      delegate_->windowDidResignKey();
    }
  });
}

QtPanelWindow::~QtPanelWindow() { delegate_ = nullptr; }

HistoryView& QtPanelWindow::view() {
  if (view_ == nullptr) {
    view_ = new HistoryView(content_, this);
    layout()->addWidget(view_);
  }
  return *view_;
}

// By the window system's keyboard focus as Qt's windows follow it, not by the widgets' active
// window: Qt counts a window it hid as focused for a moment longer (400 ms on X11), and one
// shown again within it has the keyboard but never becomes the active window.
bool QtPanelWindow::isKeyWindow() {
  return QWidget::isVisible() && windowHandle() != nullptr &&
         QGuiApplication::focusWindow() == windowHandle();
}

Rect QtPanelWindow::frame() { return QtScreens::fromQt(frameGeometry(), primaryGeometry()); }

void QtPanelWindow::setContentSize(double width, double height) {
  const Rect before = frame();
  setFixedSize(static_cast<int>(std::lround(width)), static_cast<int>(std::lround(height)));
  setFrameOrigin({before.x, before.y});
}

void QtPanelWindow::setFrameOrigin(Point bottomLeft) {
  const QRect target = QtScreens::toQt(
      {bottomLeft.x, bottomLeft.y, double(width()), double(height())}, primaryGeometry());
  move(target.topLeft());
  if (placeWindow_) {
    placeWindow_(kWindowId, {bottomLeft.x, bottomLeft.y, double(width()), double(height())});
  }
}

void QtPanelWindow::setFrameTopLeftPoint(Point topLeft) {
  setFrameOrigin({topLeft.x, topLeft.y - height()});
}

void QtPanelWindow::invalidateShadow() { update(); }

void QtPanelWindow::makeKeyAndOrderFront() {
  if (floatOnAllDesktops_ && !QWidget::isVisible()) floatOnAllDesktops_(winId());
  view();
  showWithItsOwnAppId();
  raise();
  activateWindow();
}

void QtPanelWindow::showWithItsOwnAppId() {
  if (QGuiApplication::platformName() != QLatin1String("wayland")) {
    show();
    return;
  }
  // A Wayland window has no role; Qt gives each window the application's desktop file name as
  // its app id when it is shown, so the panel's is set for the moment of showing it.
  const QString application = QGuiApplication::desktopFileName();
  QGuiApplication::setDesktopFileName(QString::fromLatin1(kWindowId));
  show();
  QGuiApplication::setDesktopFileName(application);
}

void QtPanelWindow::orderOut() { hide(); }

double QtPanelWindow::fittingHeight() { return view().fittingHeight(); }

void QtPanelWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  applyShape();
}

void QtPanelWindow::applyShape() {
  if (compositing_) return;
  QPainterPath shape;
  shape.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
  setMask(QRegion(shape.toFillPolygon().toPolygon()));
}

}  // namespace ravelstash
