#include "ui/elided_text.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace ravelstash {

ElidedText::ElidedText(QString text, int maxLines, Elide elide, QWidget* parent)
    : QWidget(parent), text_(std::move(text)), maxLines_(std::max(1, maxLines)), elide_(elide) {
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  color_ = palette().color(QPalette::WindowText);
}

void ElidedText::setColor(QColor color) {
  color_ = color;
  update();
}

QStringList ElidedText::lines(int width) const {
  const QFontMetrics metrics(font());
  if (elide_ == Elide::middle || maxLines_ == 1) {
    QString line = text_;
    line.replace('\n', ' ');
    return {metrics.elidedText(line, elide_ == Elide::middle ? Qt::ElideMiddle : Qt::ElideRight,
                               std::max(width, 0))};
  }

  // QTextLayout breaks lines only at the Unicode line separator.
  QString laidOut = text_;
  laidOut.replace('\n', QChar::LineSeparator);
  QTextLayout layout(laidOut, font());
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  QStringList result;
  layout.beginLayout();
  for (;;) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(std::max(width, 1));
    if (result.size() + 1 == maxLines_) {
      // The last line allowed takes the rest of the text and ends in an ellipsis if cut.
      QString rest = text_.mid(line.textStart());
      const bool more = layout.createLine().isValid() || rest.contains('\n');
      QString first = rest.section('\n', 0, 0);
      if (more && metrics.horizontalAdvance(first) <= width) first += QStringLiteral("…");
      result << metrics.elidedText(first, Qt::ElideRight, std::max(width, 0));
      break;
    }
    result << text_.mid(line.textStart(), line.textLength()).remove('\n');
  }
  layout.endLayout();
  if (result.isEmpty()) result << QString();
  return result;
}

int ElidedText::heightForWidth(int width) const {
  return static_cast<int>(lines(width).size()) * QFontMetrics(font()).lineSpacing();
}

QSize ElidedText::sizeHint() const {
  const QFontMetrics metrics(font());
  int natural = 0;
  for (const QString& line : text_.split('\n')) {
    natural = std::max(natural, metrics.horizontalAdvance(line));
  }
  // One pixel of slack: advances are fractional and a text exactly at its width must not wrap.
  const int width = natural + 1;
  return {width, heightForWidth(width)};
}

QSize ElidedText::minimumSizeHint() const { return {0, QFontMetrics(font()).lineSpacing()}; }

void ElidedText::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(color_);
  painter.setFont(font());
  const QFontMetrics metrics(font());
  int y = metrics.ascent();
  for (const QString& line : shownLines()) {
    painter.drawText(0, y, line);
    y += metrics.lineSpacing();
  }
}

void ElidedText::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) updateGeometry();
  QWidget::changeEvent(event);
}

}  // namespace ravelstash
