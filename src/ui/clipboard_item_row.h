// ClipboardItemRow: one entry of the history list: a preview by kind, a caption, the digit
// that picks it, and the highlight when it is the selection.
#pragma once

#include <QSize>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <string>
#include <vector>

#include "capture/clipboard_item.h"

class QLabel;

namespace ravelstash {

class ElidedText;

class ClipboardItemRow : public QWidget {
  Q_OBJECT

 public:
  // The box a thumbnail is fitted into, in logical pixels.
  static constexpr int kThumbnailMaxWidth = static_cast<int>(ClipboardItem::kThumbnailBoxWidth);
  static constexpr int kThumbnailMaxHeight = static_cast<int>(ClipboardItem::kThumbnailBoxHeight);
  // Rows from this position on have no digit key.
  static constexpr std::int64_t kDigitRows = 10;

  ClipboardItemRow(ClipboardItem item, std::int64_t index, bool isSelected,
                   QWidget* parent = nullptr);

  const ClipboardItem& item() const { return item_; }
  std::int64_t index() const { return index_; }
  bool isSelected() const { return isSelected_; }

  // A row keeps its item; the list moves it and changes its selection in place.
  void setIndex(std::int64_t index);
  void setSelected(bool selected);
  // Pinned rows show a pin before their digit.
  void setPinned(bool pinned);
  bool isPinned() const { return isPinned_; }
  // Tints where the filter's words (folded) occur in the preview; none for no words.
  void setHighlightedWords(const std::vector<std::string>& words);

  // The line under the preview: character count, image size and bytes, folder or file count,
  // or bytes.
  static QString captionText(const ClipboardItem& item);
  // What a screen reader says for the row: what it shows, what kind of entry it is, its size,
  // whether it is pinned and the digit that picks it.
  QString accessibleText() const;
  // The digit key that picks the entry at `index`, or empty from the eleventh row on.
  static QString digitText(std::int64_t index);
  // `pointSize` scaled to fit the thumbnail box with its aspect ratio kept.
  static QSize thumbnailFit(QSizeF pointSize);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QWidget* makeContent();
  QWidget* textColumn(const std::string& mainText, int maxLines);
  void applyColors();
  void applyHighlights();

  ClipboardItem item_;
  std::int64_t index_;
  bool isSelected_;
  bool isPinned_ = false;
  std::string mainText_;  // the preview as UTF-8, which highlights are found in
  std::vector<std::string> highlightedWords_;
  ElidedText* main_ = nullptr;
  ElidedText* caption_ = nullptr;
  QLabel* digit_ = nullptr;
  QLabel* pin_ = nullptr;
  QLabel* symbol_ = nullptr;  // of other content
};

}  // namespace ravelstash
