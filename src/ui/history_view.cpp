#include "ui/history_view.h"

#include <QContextMenuEvent>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>

#include "capture/search_text.h"
#include "panel/panel_view_model.h"
#include "settings/hotkey.h"
#include "ui/accessibility.h"
#include "ui/clipboard_item_row.h"
#include "ui/filter_field.h"
#include "ui/panel_style.h"

namespace ravelstash {
namespace {

constexpr double kCornerRadius = 12;
constexpr int kHeaderPaddingX = 12;
constexpr int kHeaderPaddingY = 8;
constexpr int kRowSpacing = 2;
constexpr int kListPadding = 6;
constexpr int kEmptyPaddingY = 36;
constexpr int kEmptySpacing = 8;
constexpr int kFooterPaddingY = 6;
constexpr int kSymbolSize = 28;
constexpr int kNoMatchesPaddingY = 24;

QLabel* label(const QString& text, double size, QFont::Weight weight, QColor color) {
  auto* label = new QLabel(text);
  label->setFont(PanelStyle::font(size, weight));
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, color);
  label->setPalette(palette);
  return label;
}

QWidget* divider(const QPalette& palette) {
  auto* line = new QWidget;
  line->setFixedHeight(1);
  line->setAutoFillBackground(true);
  QPalette linePalette = palette;
  linePalette.setColor(QPalette::Window, PanelStyle::separator(palette));
  line->setPalette(linePalette);
  return line;
}

// A clipboard with a page on it, for the empty history.
QPixmap clipboardSymbol(QColor color, double devicePixelRatio) {
  QPixmap pixmap = PanelStyle::canvas(QSize(kSymbolSize, kSymbolSize), devicePixelRatio);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(color, 1.8));
  painter.drawRoundedRect(QRectF(5, 4, 18, 22), 3, 3);
  painter.setBrush(color);
  painter.drawRoundedRect(QRectF(10, 2, 8, 4), 1.5, 1.5);
  painter.setBrush(Qt::NoBrush);
  painter.drawLine(QPointF(9.5, 12), QPointF(18.5, 12));
  painter.drawLine(QPointF(9.5, 16), QPointF(18.5, 16));
  painter.drawLine(QPointF(9.5, 20), QPointF(15.5, 20));
  return pixmap;
}

// Qt's global coordinates have their origin at the top left of the primary screen; the logic
// counts from its bottom left, y upwards, as QtScreens does. Fractions are kept: a pointer that
// moved by less than a pixel has moved.
Point screenPoint(QPointF global) {
  const QScreen* primary = QGuiApplication::primaryScreen();
  const QRect frame = primary ? primary->geometry() : QRect();
  return {global.x() - frame.x(), frame.y() + frame.height() - global.y()};
}

struct KeyWords {
  const char* symbol;
  const char* word;
};
// The keys the hints name, as KeyDisplay names them in each profile.
constexpr KeyWords kUp{"\u2191", "Up"};
constexpr KeyWords kDown{"\u2193", "Down"};
constexpr KeyWords kReturn{"\u21A9", "Return"};
constexpr KeyWords kBackspace{"\u232B", "Backspace"};
constexpr KeyWords kEscape{"\u238B", "Esc"};

// A hint too wide for one line (the words profile in a wide font, a longer language) breaks
// between its groups, never between a key and what it does nor within keys ("Up/Down",
// "Alt+1…0").
QString unbrokenGroups(QString hint) {
  QString unbroken;
  for (qsizetype i = 0; i < hint.size(); ++i) {
    const bool single = hint[i] == ' ' && (i == 0 || hint[i - 1] != ' ') &&
                        (i + 1 == hint.size() || hint[i + 1] != ' ');
    unbroken += single ? QChar(0x00A0) : hint[i];
    if (hint[i] == u'/' || hint[i] == QChar(0x2026)) unbroken += QChar(0x2060);  // word joiner
  }
  return unbroken;
}

}  // namespace

HistoryView::HistoryView(const PanelContent& content, QWidget* parent)
    : QWidget(parent),
      viewModel_(content.viewModel),
      onSelect_(content.onSelect),
      onDelete_(content.onDelete),
      onClearAll_(content.onClearAll),
      onPastePlainText_(content.onPastePlainText),
      onTogglePin_(content.onTogglePin),
      onClearFilter_(content.onClearFilter) {
  Accessibility::install();
  setFixedWidth(kWidth);
  const QPalette& pal = palette();

  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);

  auto* header = new QWidget;
  auto* headerLayout = new QHBoxLayout(header);
  headerLayout->setContentsMargins(kHeaderPaddingX, kHeaderPaddingY, kHeaderPaddingX,
                                   kHeaderPaddingY);
  // The window's own title stays English, for the desktops' window rules; this is what users
  // read.
  title_ = label(tr("Clipboard History"), 12, QFont::DemiBold, PanelStyle::secondary(pal));
  title_->setObjectName("title");
  headerLayout->addWidget(title_);
  filter_ = new FilterField;
  filter_->setObjectName("filter");
  filter_->hide();
  connect(filter_, &FilterField::clearClicked, this, [this] {
    if (onClearFilter_) onClearFilter_();
  });
  headerLayout->addWidget(filter_, 1);
  headerLayout->addStretch();
  // The header keeps its height whether it shows the title or the filter.
  header->setMinimumHeight(std::max(title_->sizeHint().height(), filter_->sizeHint().height()) +
                           2 * kHeaderPaddingY);
  clearAll_ = new QPushButton(tr("Clear All"));
  clearAll_->setObjectName("clearAll");
  clearAll_->setFlat(true);
  clearAll_->setFocusPolicy(Qt::NoFocus);
  clearAll_->setCursor(Qt::PointingHandCursor);
  clearAll_->setFont(PanelStyle::font(11));
  clearAll_->setToolTip(tr("Clears every entry except the pinned ones"));
  // Borderless: only the title shows, in the secondary colour.
  clearAll_->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; color: %1; }")
                               .arg(PanelStyle::secondary(pal).name(QColor::HexArgb)));
  connect(clearAll_, &QPushButton::clicked, this, [this] {
    if (onClearAll_) onClearAll_();
  });
  headerLayout->addWidget(clearAll_);
  root->addWidget(header);
  root->addWidget(divider(pal));

  emptyState_ = new QWidget;
  emptyState_->setObjectName("emptyState");
  auto* emptyLayout = new QVBoxLayout(emptyState_);
  emptyLayout->setContentsMargins(0, kEmptyPaddingY, 0, kEmptyPaddingY);
  emptyLayout->setSpacing(kEmptySpacing);
  auto* symbol = new QLabel;
  symbol->setPixmap(clipboardSymbol(PanelStyle::tertiary(pal), devicePixelRatioF()));
  emptyLayout->addWidget(symbol, 0, Qt::AlignHCenter);
  emptyLayout->addWidget(
      label(tr("No Clipboard History"), 13, QFont::Medium, PanelStyle::secondary(pal)), 0,
      Qt::AlignHCenter);
  QLabel* emptyHint =
      label(tr("Items you copy will appear here."), 11, QFont::Normal, PanelStyle::tertiary(pal));
  // A longer translation wraps rather than widening the panel.
  emptyHint->setWordWrap(true);
  emptyHint->setAlignment(Qt::AlignCenter);
  emptyLayout->addWidget(emptyHint);
  root->addWidget(emptyState_);

  noMatches_ = label(tr("No matches"), 13, QFont::Medium, PanelStyle::secondary(pal));
  noMatches_->setObjectName("noMatches");
  noMatches_->setAlignment(Qt::AlignCenter);
  noMatches_->setContentsMargins(0, kNoMatchesPaddingY, 0, kNoMatchesPaddingY);
  root->addWidget(noMatches_);

  list_ = new QScrollArea;
  list_->setObjectName("list");
  list_->setFrameShape(QFrame::NoFrame);
  list_->setWidgetResizable(true);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  list_->setFocusPolicy(Qt::NoFocus);
  list_->viewport()->setAutoFillBackground(false);
  listContent_ = new QWidget;
  Accessibility::setRole(listContent_, QAccessible::List);
  listContent_->setAutoFillBackground(false);
  listContent_->setObjectName("rows");
  listContent_->setAccessibleName(tr("Clipboard History"));
  rowsLayout_ = new QVBoxLayout(listContent_);
  rowsLayout_->setContentsMargins(kListPadding, kListPadding, kListPadding, kListPadding);
  rowsLayout_->setSpacing(kRowSpacing);
  rowsLayout_->addStretch();  // rows sit at the top when the list is taller than they are
  list_->setWidget(listContent_);
  list_->setFixedHeight(listHeightFor(listContentHeight_));
  root->addWidget(list_);

  lowerDivider_ = divider(pal);
  root->addWidget(lowerDivider_);
  footer_ = label({}, 10, QFont::Normal, PanelStyle::tertiary(pal));
  footer_->setObjectName("footer");
  footer_->setAlignment(Qt::AlignCenter);
  footer_->setWordWrap(true);
  footer_->setContentsMargins(kHeaderPaddingX, kFooterPaddingY, kHeaderPaddingX, kFooterPaddingY);
  root->addWidget(footer_);

  viewModel_.onWillChange([this] { scheduleRefresh(); }).store(cancellables_);
  // A new selection is scrolled into view; the value at construction and repeats are not.
  viewModel_.selectedIndex.publisher()
      .removeDuplicates()
      .dropFirst()
      .sink([this](const auto&) { scrollPending_ = true; })
      .store(cancellables_);
  scheduleRefresh();
}

HistoryView::~HistoryView() = default;

void HistoryView::scheduleRefresh() {
  if (refreshPending_) return;
  refreshPending_ = true;
  // Announcements come before the value is stored: read it on a later turn.
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (refreshPending_) refresh();
      },
      Qt::QueuedConnection);
}

void HistoryView::refresh() {
  refreshPending_ = false;
  const std::vector<PanelRow>& shown = viewModel_.rows.get();
  const QString filter = QString::fromStdString(viewModel_.filter.get());
  const bool filtering = !filter.isEmpty();
  const bool empty = shown.empty();
  title_->setVisible(!filtering);
  filter_->setVisible(filtering);
  filter_->setText(filter);
  // Clearing while filtering would take entries the user cannot see; pinned ones it keeps.
  clearAll_->setVisible(!filtering && std::any_of(shown.begin(), shown.end(),
                                                  [](const PanelRow& row) { return !row.pinned; }));
  emptyState_->setVisible(empty && !filtering);
  noMatches_->setVisible(empty && filtering);
  list_->setVisible(!empty);
  lowerDivider_->setVisible(!empty || filtering);
  footer_->setVisible(!empty || filtering);
  footer_->setText(unbrokenGroups(footerText(viewModel_.canAutoPaste, filtering)));

  syncRows(shown);
  const auto selected = viewModel_.selectedIndex.get();
  const auto words = search_text::words(viewModel_.filter.get());
  ClipboardItemRow* selectedRow = nullptr;
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const bool isSelected = selected && *selected == static_cast<std::int64_t>(i);
    rows_[i]->setSelected(isSelected);
    rows_[i]->setPinned(shown[i].pinned);
    rows_[i]->setHighlightedWords(words);
    if (isSelected) selectedRow = rows_[i];
  }
  announce(selectedRow);

  if (!empty) {
    // Measured at the width the rows will have: narrower once the scroll bar shows.
    double height = listContent_->heightForWidth(kWidth);
    if (height > kMaxListHeight) height = listContent_->heightForWidth(contentWidth(height));
    listContentHeight_ = height;
  }
  list_->setFixedHeight(listHeightFor(listContentHeight_));
  updateGeometry();

  if (std::exchange(scrollPending_, false) && selected && *selected >= 0 &&
      *selected < static_cast<std::int64_t>(shown.size())) {
    scrollToRow(static_cast<std::size_t>(*selected));
  }
  update();
}

void HistoryView::announce(ClipboardItemRow* row) {
  // Only a new selection, and only while the panel shows: it is what the user moved to.
  if (row == announced_ || !isVisible()) return;
  announced_ = row;
  if (row) Accessibility::announceSelection(row);
}

void HistoryView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  announced_ = nullptr;
  // The panel opening moves the keyboard to its selected row.
  QMetaObject::invokeMethod(
      this,
      [this] {
        for (ClipboardItemRow* row : rows_) {
          if (row->isSelected()) announce(row);
        }
      },
      Qt::QueuedConnection);
}

void HistoryView::syncRows(const std::vector<PanelRow>& shown) {
  // An entry is replaced by itself once its image is decoded: that row is made anew.
  const auto shows = [](const ClipboardItemRow* row, const ClipboardItem& item) {
    return row->item().id() == item.id() && row->item().awaitsDecoding() == item.awaitsDecoding();
  };
  bool same = shown.size() == rows_.size();
  for (std::size_t i = 0; same && i < shown.size(); ++i) same = shows(rows_[i], shown[i].item);
  if (same) return;

  // An item never changes otherwise, so a row whose item stays keeps its widget.
  std::map<std::string, ClipboardItemRow*> kept;
  for (ClipboardItemRow* row : rows_) {
    rowsLayout_->removeWidget(row);
    kept.emplace(row->item().id().toString(), row);
  }
  rows_.clear();
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const ClipboardItem& item = shown[i].item;
    const auto index = static_cast<std::int64_t>(i);
    ClipboardItemRow* row = nullptr;
    if (auto found = kept.find(item.id().toString());
        found != kept.end() && shows(found->second, item)) {
      row = found->second;
      kept.erase(found);
      row->setIndex(index);
    } else {
      row = new ClipboardItemRow(item, index, false, listContent_);
      row->setAttribute(Qt::WA_Hover);
      row->installEventFilter(this);
    }
    rowsLayout_->insertWidget(static_cast<int>(i), row);
    row->show();
    rows_.push_back(row);
  }
  for (auto& [id, row] : kept) {
    if (row == pressedRow_) pressedRow_ = nullptr;
    if (row == announced_) announced_ = nullptr;
    row->hide();
    row->removeEventFilter(this);
    row->deleteLater();  // may be inside one of its own events
  }
}

int HistoryView::listHeightFor(double contentHeight) {
  return static_cast<int>(std::ceil(std::max(std::min(contentHeight, kMaxListHeight), 1.0)));
}

int HistoryView::listHeight() const { return list_->height(); }

int HistoryView::contentWidth(double contentHeight) const {
  if (contentHeight <= kMaxListHeight) return kWidth;
  return kWidth - list_->verticalScrollBar()->sizeHint().width();
}

int HistoryView::rowHeight(QWidget* row, int width) const {
  return row->hasHeightForWidth() ? row->heightForWidth(width) : row->sizeHint().height();
}

void HistoryView::scrollToRow(std::size_t position) {
  // Computed from the rows' heights, so it holds before the scroll area's next layout pass.
  const int width = contentWidth(listContentHeight_) - 2 * kListPadding;
  int top = kListPadding;
  for (std::size_t i = 0; i < position; ++i) top += rowHeight(rows_[i], width) + kRowSpacing;
  const int bottom = top + rowHeight(rows_[position], width);
  const int visible = listHeightFor(listContentHeight_);
  QScrollBar* bar = list_->verticalScrollBar();
  bar->setRange(0, std::max(0, static_cast<int>(std::ceil(listContentHeight_)) - visible));
  // The least movement that shows the whole row; none when it already shows.
  int value = bar->value();
  if (top < value) {
    value = top;
  } else if (bottom > value + visible) {
    value = bottom - visible;
  }
  bar->setValue(value);
}

void HistoryView::hoverEntered(std::int64_t index, Point location) {
  if (viewModel_.lastHoverLocation == location) return;
  viewModel_.lastHoverLocation = location;
  viewModel_.selectedIndex = index;
}

QString HistoryView::footerText(bool canAutoPaste, bool filtering, KeyDisplay::Glyphs glyphs) {
  const bool words = glyphs == KeyDisplay::Glyphs::words;
  const auto name = [words](const KeyWords& key) {
    return QString::fromUtf8(words ? key.word : key.symbol);
  };
  const QString gap = "    ";
  // A key, then what it does.
  const auto hint = [](const QString& keys, const QString& action) { return keys + " " + action; };
  //: Key hints in the panel's footer name what a key does, in a word or two: "Return Paste".
  const QString plainText = hint(
      QString::fromStdString(KeyDisplay::modifierPrefix(Hotkey::kShift, glyphs)) + name(kReturn),
      tr("Plain Text"));
  // While a filter is typed, digits and Backspace edit it: Alt with a digit picks, and Escape
  // clears before it closes.
  const QString tail =
      filtering
          ? plainText + gap +
                hint(QString::fromStdString(KeyDisplay::modifierPrefix(Hotkey::kOption, glyphs)) +
                         QString::fromUtf8("1…0"),
                     tr("Pick")) +
                gap + hint(name(kEscape), tr("Clear"))
          : plainText + gap + hint(name(kBackspace), tr("Delete")) + gap +
                hint(name(kEscape), tr("Close"));
  if (canAutoPaste) {
    return hint(name(kUp) + (words ? "/" : "") + name(kDown), tr("Navigate")) + gap +
           hint(name(kReturn), tr("Paste")) + gap + tail;
  }
  const QString paste =
      QString::fromStdString(KeyDisplay::modifierPrefix(Hotkey::kCommand, glyphs)) + "V";
  return hint(name(kReturn), tr("Copy, then press %1 to paste").arg(paste)) + gap + tail;
}

int HistoryView::fittingHeight() {
  if (refreshPending_) refresh();
  return sizeHint().height();
}

QSize HistoryView::sizeHint() const {
  QLayout* root = layout();
  const int height = root->hasHeightForWidth() ? root->totalHeightForWidth(kWidth)
                                               : root->totalSizeHint().height();
  return {kWidth, height};
}

bool HistoryView::eventFilter(QObject* watched, QEvent* event) {
  auto* row = dynamic_cast<ClipboardItemRow*>(watched);
  if (!row) return QWidget::eventFilter(watched, event);
  switch (event->type()) {
    // The pointer moving over a row selects it; a row merely appearing under a still pointer does
    // not. On Wayland the compositor places the panel, often right under the pointer, and that
    // Enter must not take the selection from the keyboard.
    case QEvent::HoverMove:
      hoverEntered(row->index(), screenPoint(static_cast<QHoverEvent*>(event)->globalPosition()));
      break;
    case QEvent::MouseButtonPress:
      if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) pressedRow_ = row;
      return true;
    case QEvent::MouseButtonRelease: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      const bool click = mouse->button() == Qt::LeftButton && pressedRow_ == row &&
                         row->rect().contains(mouse->position().toPoint());
      pressedRow_ = nullptr;
      if (!click) return true;
      const auto& chosen = mouse->modifiers() & Qt::ShiftModifier ? onPastePlainText_ : onSelect_;
      if (chosen) chosen(ClipboardItem(row->item()));
      return true;
    }
    case QEvent::MouseButtonDblClick:
      return true;  // a second click chooses nothing more
    case QEvent::ContextMenu:
      showContextMenu(row, static_cast<QContextMenuEvent*>(event)->globalPos());
      return true;
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

void HistoryView::showContextMenu(ClipboardItemRow* row, QPoint globalPosition) {
  auto* menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  // Copies: the row may be gone by the time an entry is chosen.
  const ClipboardItem item = row->item();
  menu->addAction(tr("Paste"), this, [this, item] {
    if (onSelect_) onSelect_(item);
  });
  QAction* plainText = menu->addAction(tr("Paste as Plain Text"), this, [this, item] {
    if (onPastePlainText_) onPastePlainText_(item);
  });
  plainText->setEnabled(item.hasPlainText());
  QAction* pin = menu->addAction(row->isPinned() ? tr("Unpin") : tr("Pin"), this, [this, item] {
    if (onTogglePin_) onTogglePin_(item);
  });
  pin->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
  pin->setShortcutVisibleInContextMenu(true);
  menu->addAction(tr("Delete"), this, [this, item] {
    if (onDelete_) onDelete_(item);
  });
  menu->popup(globalPosition);
}

void HistoryView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QPainterPath shape;
  shape.addRoundedRect(bounds, kCornerRadius, kCornerRadius);
  painter.fillPath(shape, palette().color(QPalette::Window));
  QColor border = PanelStyle::separator(palette());
  painter.setPen(QPen(border, 1));
  painter.drawPath(shape);
}

}  // namespace ravelstash
