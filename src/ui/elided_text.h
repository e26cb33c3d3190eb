// ElidedText: a text of at most a given number of lines, wrapped to its width and shortened
// with an ellipsis where it does not fit.
#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <utility>
#include <vector>

namespace ravelstash {

class ElidedText : public QWidget {
  Q_OBJECT

 public:
  // Where a text that does not fit loses characters: at the end of its last line, or in the
  // middle of a one-line text so that its start and its end stay.
  enum class Elide { end, middle };

  ElidedText(QString text, int maxLines, Elide elide, QWidget* parent = nullptr);

  const QString& text() const { return text_; }
  const QColor& color() const { return color_; }
  void setColor(QColor color);

  // Runs of the text, as [start, end) offsets, drawn on a tint of `color`: what a filter
  // matched. Only texts elided at their end show them.
  void setHighlights(QList<std::pair<int, int>> runs, QColor color);
  const QList<std::pair<int, int>>& highlights() const { return highlights_; }

  // The lines drawn at `width`, the last one shortened when the text goes on.
  QStringList lines(int width) const;
  // The lines drawn at the current width.
  QStringList shownLines() const { return lines(width()); }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  struct Line {
    QString text;
    int start = 0;  // of its first character in the text
  };
  std::vector<Line> layoutLines(int width) const;

  QString text_;
  QList<std::pair<int, int>> highlights_;
  QColor highlightColor_;
  int maxLines_;
  Elide elide_;
  QColor color_;
};

}  // namespace ravelstash
