// FilterField: the panel header's search field while a filter is typed: a magnifier, the text
// with a blinking caret at its end, and a button that clears it. It never takes the keyboard:
// the panel's keys reach the panel controller, which sets the text.
#pragma once

#include <QString>
#include <QTimer>
#include <QWidget>

class QToolButton;

namespace ravelstash {

class FilterField : public QWidget {
  Q_OBJECT

 public:
  explicit FilterField(QWidget* parent = nullptr);

  void setText(const QString& text);
  const QString& text() const { return text_; }

  QSize sizeHint() const override;

 signals:
  // The clear button was clicked.
  void clearClicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  QRectF textRect() const;

  QString text_;
  QToolButton* clear_ = nullptr;
  QTimer blink_;
  bool caretShown_ = true;
};

}  // namespace ravelstash
