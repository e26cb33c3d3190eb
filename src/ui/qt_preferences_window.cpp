/*
 * Keeps one fixed-size settings window around a form that can be swapped. setContent() replaces
 * the form and sizes the window to it, event() sizes it again when the layout changes, and
 * closeEvent() tells the delegate while the widget stays alive for another show.
 */
#include "ui/qt_preferences_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/accessibility.h"
#include "ui/qt_preferences_form.h"

namespace ravelstash {

QtPreferencesWindow::QtPreferencesWindow(const std::string& title,
                                         PreferencesWindowDelegate& delegate)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint),
      delegate_(&delegate) {
  Accessibility::install();
  Accessibility::setRole(this, QAccessible::Window);
  setWindowTitle(QString::fromStdString(title));
  setFixedSize(kWidth, kHeight);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
}

QtPreferencesWindow::~QtPreferencesWindow() {
  // Cleared first, so that a close event during teardown finds no delegate to call.
  delegate_ = nullptr;
  delete form_;
}

void QtPreferencesWindow::setContent(PreferencesView* view) {
  delete form_;
  // Nulled before the early return: with a null view the window stays empty, and event() must not
  // measure a deleted form.
  form_ = nullptr;
  if (view == nullptr) return;
  form_ = new QtPreferencesForm(*view, this);
  layout()->addWidget(form_);
  fitToForm();
}

void QtPreferencesWindow::fitToForm() {
  // A desktop's notes, or a refusal shown later, make the form taller than usual; wrapped text
  // is measured at the window's width.
  const QLayout* column = layout();
  const int height = column->hasHeightForWidth() ? column->totalHeightForWidth(kWidth)
                                                 : column->sizeHint().height();
  // kHeight is the floor: a form needing 600 gives 460 by 600, one needing 400 stays at 520.
  setFixedSize(kWidth, std::max(kHeight, height));
}

bool QtPreferencesWindow::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  // The user cannot resize a fixed-size window, so it has to follow the form itself when text
  // appears or wraps differently.
  if (event->type() == QEvent::LayoutRequest && form_ != nullptr) fitToForm();
  return handled;
}

void QtPreferencesWindow::center() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  // The frame includes the title bar, and move() places the frame's corner, so the decorated
  // window is what gets centred.
  QRect frame = frameGeometry();
  frame.moveCenter(screen->availableGeometry().center());
  move(frame.topLeft());
}

void QtPreferencesWindow::activate() { activateWindow(); }

void QtPreferencesWindow::makeKeyAndOrderFront() {
  show();
  raise();
  activateWindow();
}

void QtPreferencesWindow::closeEvent(QCloseEvent* event) {
  // Closed only from the outside; the window is kept for the next show.
  event->accept();
  if (delegate_ != nullptr) delegate_->windowWillClose();
}

}  // namespace ravelstash
