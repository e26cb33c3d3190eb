/*
 * Wraps a text into a limited number of lines, shortens it where it does not fit, and draws it
 * over optional tinted runs. layoutLines does this afresh on each call, and both the height given
 * to Qt's layouts and the painting use it, so the two agree at a given width. Each line carries
 * the offset of its first character in the text, through which paintEvent places highlights given
 * as offsets into the whole text.
 */
#include "ui/elided_text.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace ravelstash {

// A limit below 1 is raised to 1: layoutLines tests the line count for equality with it, so 0
// would never stop the text.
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

void ElidedText::setHighlights(QList<std::pair<int, int>> runs, QColor color) {
  // Highlights move no line break, so a change needs a repaint but no new layout.
  if (runs == highlights_ && color == highlightColor_) return;
  highlights_ = std::move(runs);
  highlightColor_ = color;
  update();
}

QStringList ElidedText::lines(int width) const {
  QStringList result;
  for (const Line& line : layoutLines(width)) result << line.text;
  return result;
}

std::vector<ElidedText::Line> ElidedText::layoutLines(int width) const {
  const QFontMetrics metrics(font());
  if (elide_ == Elide::middle || maxLines_ == 1) {
    QString line = text_;
    // One character replaces one, so offsets into the line still match the text.
    line.replace('\n', ' ');
    return {{metrics.elidedText(line, elide_ == Elide::middle ? Qt::ElideMiddle : Qt::ElideRight,
                                std::max(width, 0)),
             0}};
  }

  // QTextLayout breaks lines only at the Unicode line separator.
  QString laidOut = text_;
  laidOut.replace('\n', QChar::LineSeparator);
  QTextLayout layout(laidOut, font());
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  std::vector<Line> result;
  layout.beginLayout();
  for (;;) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(std::max(width, 1));
    if (static_cast<int>(result.size()) + 1 == maxLines_) {
      // The last line allowed takes the rest of the text and ends in an ellipsis if cut.
      QString rest = text_.mid(line.textStart());
      // The extra createLine only tests whether text is left over. With a limit of 2, "a\nb\nc"
      // gives "a", then a rest of "b\nc"; its first part "b" fits by itself, so the ellipsis is
      // added by hand: "b…".
      const bool more = layout.createLine().isValid() || rest.contains('\n');
      QString first = rest.section('\n', 0, 0);
      if (more && metrics.horizontalAdvance(first) <= width) first += QStringLiteral("…");
      result.push_back(
          {metrics.elidedText(first, Qt::ElideRight, std::max(width, 0)), line.textStart()});
      break;
    }
    // A line break ends its line, so removing it moves no character of the line.
    result.push_back(
        {text_.mid(line.textStart(), line.textLength()).remove('\n'), line.textStart()});
  }
  layout.endLayout();
  if (result.empty()) result.push_back({});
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

// Width 0 lets a layout squeeze the text, which is then shortened to fit.
QSize ElidedText::minimumSizeHint() const { return {0, QFontMetrics(font()).lineSpacing()}; }

void ElidedText::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setFont(font());
  const QFontMetrics metrics(font());
  int top = 0;
  for (const Line& line : layoutLines(width())) {
    if (elide_ == Elide::end && !highlights_.isEmpty()) {
      // Characters of the text up to where an ellipsis took over.
      qsizetype kept = 0;
      // A space drawn for a line break counts as equal, so one-line texts are not cut short there.
      while (kept < line.text.size() && line.start + kept < text_.size() &&
             (line.text[kept] == text_[line.start + kept] ||
              (text_[line.start + kept] == '\n' && line.text[kept] == ' '))) {
        ++kept;
      }
      painter.setPen(Qt::NoPen);
      painter.setBrush(highlightColor_);
      for (const auto& [start, end] : highlights_) {
        // Cuts the run to this line. With line.start 10 and kept 5, the run [8, 13) becomes 0 to
        // 3, while [20, 24) becomes 5 to 5 and is skipped.
        const qsizetype from = std::clamp<qsizetype>(start - line.start, 0, kept);
        const qsizetype to = std::clamp<qsizetype>(end - line.start, 0, kept);
        if (from >= to) continue;
        const int x0 = metrics.horizontalAdvance(line.text.left(from));
        const int x1 = metrics.horizontalAdvance(line.text.left(to));
        painter.drawRoundedRect(QRectF(x0 - 1, top, x1 - x0 + 2, metrics.lineSpacing()), 3, 3);
      }
    }
    painter.setPen(color_);
    painter.drawText(0, top + metrics.ascent(), line.text);
    top += metrics.lineSpacing();
  }
}

void ElidedText::changeEvent(QEvent* event) {
  // The size hints come from the font's metrics, so the layout must ask for them again.
  if (event->type() == QEvent::FontChange) updateGeometry();
  QWidget::changeEvent(event);
}

}  // namespace ravelstash
