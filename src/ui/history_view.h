// HistoryView: the history panel's content: a header with the title or the filter being typed
// and "Clear All", the list of rows, the empty state or "No matches", and the key hints; drawn
// from the panel's view model.
#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

#include "capture/clipboard_item.h"
#include "panel/panel_window.h"
#include "platform/geometry.h"
#include "settings/observable.h"
#include "shortcut/key_display.h"

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace ravelstash {

class ClipboardItemRow;
class FilterField;
class PanelViewModel;
struct PanelRow;

class HistoryView : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = static_cast<int>(PanelWindow::kWidth);
  // Beyond this the list scrolls instead of growing the panel.
  static constexpr double kMaxListHeight = 440;

  // Draws `content` and calls its callbacks; the view model must outlive the view.
  explicit HistoryView(const PanelContent& content, QWidget* parent = nullptr);
  ~HistoryView() override;

  // Redraws from the view model now. Changes are otherwise drawn on a later turn
  // of the event loop, because they are announced before they are stored.
  void refresh();

  // The height the view wants at its width, after drawing what is pending.
  int fittingHeight();

  // The height of the rows with their spacing and padding, 0 until first measured.
  double listContentHeight() const { return listContentHeight_; }
  // The list's height for a content height: at least 1, at most `kMaxListHeight`.
  static int listHeightFor(double contentHeight);
  int listHeight() const;

  // The pointer entered the row at `index`, at `location` in screen coordinates. Only a
  // pointer that has moved since the last hover selection selects: rows that scroll under a
  // still pointer do not.
  void hoverEntered(std::int64_t index, Point location);

  // The key hints under the list, with or without a filter typed; keys are named in `glyphs`.
  static QString footerText(bool canAutoPaste, bool filtering = false,
                            KeyDisplay::Glyphs glyphs = KeyDisplay::kPlatformGlyphs);

  QSize sizeHint() const override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void scheduleRefresh();
  void announce(ClipboardItemRow* row);
  void syncRows(const std::vector<PanelRow>& shown);
  void scrollToRow(std::size_t position);
  int rowHeight(QWidget* row, int width) const;
  int contentWidth(double contentHeight) const;
  void showContextMenu(ClipboardItemRow* row, QPoint globalPosition);

  PanelViewModel& viewModel_;
  std::function<void(const ClipboardItem&)> onSelect_;
  std::function<void(const ClipboardItem&)> onDelete_;
  std::function<void()> onClearAll_;
  std::function<void(const ClipboardItem&)> onPastePlainText_;
  std::function<void(const ClipboardItem&)> onTogglePin_;
  std::function<void()> onClearFilter_;

  QLabel* title_ = nullptr;
  FilterField* filter_ = nullptr;
  QPushButton* clearAll_ = nullptr;
  QWidget* emptyState_ = nullptr;
  QLabel* noMatches_ = nullptr;
  QScrollArea* list_ = nullptr;
  QWidget* listContent_ = nullptr;
  QVBoxLayout* rowsLayout_ = nullptr;
  QWidget* lowerDivider_ = nullptr;
  QLabel* footer_ = nullptr;
  std::vector<ClipboardItemRow*> rows_;
  ClipboardItemRow* pressedRow_ = nullptr;
  ClipboardItemRow* announced_ = nullptr;  // the selection screen readers were last told of

  double listContentHeight_ = 0;
  bool refreshPending_ = false;
  bool scrollPending_ = false;
  Cancellables cancellables_;  // last: ends the subscriptions before the rest goes
};

}  // namespace ravelstash
