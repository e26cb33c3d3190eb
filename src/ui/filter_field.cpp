/*
 * Paints a search field by hand, with a clear button as its one child widget. The text comes in
 * through setText alone; a click on the button only emits clearClicked, and the text stays until
 * the owner sets another. A timer that runs from showEvent to hideEvent flips the caret, and each
 * flip repaints the field. textRect and resizeEvent share the same paddings, which keeps the text
 * clear of the button.
 */
#include "ui/filter_field.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include <algorithm>
#include <cmath>

#include "ui/panel_style.h"

namespace ravelstash {
namespace {

constexpr double kTextSize = 12.5;
constexpr int kPaddingX = 8;
constexpr int kPaddingY = 3;
constexpr int kGlyphSize = 12;
constexpr int kGap = 6;
constexpr int kClearSize = 16;
constexpr double kCornerRadius = 6;
constexpr double kFillAlpha = 0.08;
// The desktops' usual caret blink.
constexpr int kBlinkMilliseconds = 530;

// A magnifying glass, the desktops' sign for a search field.
void drawMagnifier(QPainter& painter, QRectF box, QColor color) {
  painter.setPen(QPen(color, 1.5, Qt::SolidLine, Qt::RoundCap));
  painter.setBrush(Qt::NoBrush);
  const double r = box.width() * 0.32;
  // In a 12 pixel box r is 3.84 and the circle spans 1 to 8.68, which leaves room for the pen's
  // width. The handle starts 0.72 r along both axes, about one radius from the centre, so it
  // touches the rim.
  const QPointF centre = box.topLeft() + QPointF(r + 1, r + 1);
  painter.drawEllipse(centre, r, r);
  painter.drawLine(centre + QPointF(r * 0.72, r * 0.72), box.bottomRight() - QPointF(1, 1));
}

// A cross in a filled circle: clear.
QIcon clearIcon(QColor circle, QColor cross, double devicePixelRatio) {
  QPixmap pixmap = PanelStyle::canvas(QSize(kClearSize, kClearSize), devicePixelRatio);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(circle);
  painter.drawEllipse(QRectF(1.5, 1.5, kClearSize - 3, kClearSize - 3));
  painter.setPen(QPen(cross, 1.5, Qt::SolidLine, Qt::RoundCap));
  const double a = kClearSize * 0.34;
  const double b = kClearSize - a;
  painter.drawLine(QPointF(a, a), QPointF(b, b));
  painter.drawLine(QPointF(a, b), QPointF(b, a));
  return QIcon(pixmap);
}

}  // namespace

FilterField::FilterField(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
  setFont(PanelStyle::font(kTextSize));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  clear_ = new QToolButton(this);
  clear_->setObjectName("clearFilter");
  // A tool button accepts focus by Tab unless told otherwise, and would then receive the keys.
  clear_->setFocusPolicy(Qt::NoFocus);
  clear_->setAutoRaise(true);
  clear_->setCursor(Qt::PointingHandCursor);
  clear_->setToolTip(tr("Clear the filter"));
  clear_->setAccessibleName(tr("Clear the filter"));
  clear_->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0; }"));
  clear_->setFixedSize(kClearSize, kClearSize);
  clear_->setIconSize(QSize(kClearSize, kClearSize));
  clear_->setIcon(clearIcon(PanelStyle::tertiary(palette()), palette().color(QPalette::Window),
                            devicePixelRatioF()));
  connect(clear_, &QToolButton::clicked, this, &FilterField::clearClicked);
  blink_.setInterval(kBlinkMilliseconds);
  connect(&blink_, &QTimer::timeout, this, [this] {
    caretShown_ = !caretShown_;
    update();
  });
}

void FilterField::setText(const QString& text) {
  // The list's refresh passes the filter each time, changed or not; returning here keeps that from
  // disturbing the blink.
  if (text == text_) return;
  text_ = text;
  setAccessibleName(tr("Filter: %1").arg(text));
  caretShown_ = true;  // typing shows the caret at once
  // Restarting gives the caret a full interval after each change. A stopped timer is left alone,
  // as showEvent starts it.
  if (blink_.isActive()) blink_.start();
  update();
}

QSize FilterField::sizeHint() const {
  const QFontMetricsF metrics(font());
  const int height =
      std::max(kClearSize, static_cast<int>(std::ceil(metrics.height()))) + 2 * kPaddingY;
  return {200, height};
}

QRectF FilterField::textRect() const {
  const double left = kPaddingX + kGlyphSize + kGap;
  // At a width of 200 the text runs from 26 to 174. Below 52 the two sides would cross, so the
  // width is held at 0.
  const double right = width() - kPaddingX / 2.0 - kClearSize - kGap;
  return {left, 0, std::max(0.0, right - left), static_cast<double>(height())};
}

void FilterField::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QColor fill = palette().color(QPalette::WindowText);
  // A faint wash of the text colour stands out on light and dark palettes alike.
  fill.setAlphaF(static_cast<float>(kFillAlpha));
  QPainterPath shape;
  shape.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
  painter.fillPath(shape, fill);

  const double glyphTop = (height() - kGlyphSize) / 2.0;
  drawMagnifier(painter, QRectF(kPaddingX, glyphTop, kGlyphSize, kGlyphSize),
                PanelStyle::secondary(palette()));

  // A text wider than the field shows its end, where the typing happens.
  const QRectF box = textRect();
  const QFontMetricsF metrics(font());
  // The 2 pixels held back are for the caret: in a box 148 wide the text takes at most 146, and
  // the caret one pixel after it stays inside the clip.
  const QString shown = metrics.elidedText(text_, Qt::ElideLeft, box.width() - 2);
  painter.setClipRect(box);
  painter.setPen(PanelStyle::primary(palette()));
  const double baseline = (height() - metrics.height()) / 2.0 + metrics.ascent();
  painter.drawText(QPointF(box.left(), baseline), shown);
  if (caretShown_) {
    const double x = box.left() + metrics.horizontalAdvance(shown) + 1;
    painter.setPen(QPen(PanelStyle::primary(palette()), 1));
    painter.drawLine(QPointF(x, baseline - metrics.ascent()),
                     QPointF(x, baseline + metrics.descent()));
  }
}

void FilterField::resizeEvent(QResizeEvent*) {
  // No layout manages the button, so it is placed again at each resize, half a padding from the
  // right edge as textRect assumes.
  clear_->move(width() - kPaddingX / 2 - kClearSize, (height() - kClearSize) / 2);
}

void FilterField::showEvent(QShowEvent*) {
  // The caret may have been hidden when the timer last stopped, so each showing starts with it
  // visible.
  caretShown_ = true;
  blink_.start();
}

void FilterField::hideEvent(QHideEvent*) { blink_.stop(); }

}  // namespace ravelstash
