// ElidedText: a text of at most a given number of lines, wrapped to its width and shortened
// with an ellipsis where it does not fit.
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QWidget>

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
  QString text_;
  int maxLines_;
  Elide elide_;
  QColor color_;
};

}  // namespace ravelstash
