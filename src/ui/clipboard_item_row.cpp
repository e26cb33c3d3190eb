/*
 * Builds and paints one row of the history list: a preview that depends on the item's kind, a
 * caption, then a pin and a digit at the far side. The constructor makes the preview first, and
 * that step fills in the text widgets which the colouring step later uses without checking them,
 * so the order in the constructor matters. The item stays fixed afterwards, while position,
 * selection, pin and matched words change in place through the setters. Colours are pushed into
 * the child widgets at construction and again when the selection changes; the row itself paints
 * just the background of a selected row.
 */
#include "ui/clipboard_item_row.h"

#include <QApplication>
#include <QBoxLayout>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>

#include <algorithm>
#include <cmath>

#include "capture/file_urls.h"
#include "capture/search_text.h"
#include "platform/translate.h"
#include "ui/byte_count_text.h"
#include "ui/elided_text.h"
#include "ui/panel_style.h"

namespace ravelstash {
namespace {

constexpr int kSpacing = 10;
constexpr int kPaddingX = 10;
constexpr int kPaddingY = 7;
constexpr int kMinSpacer = 4;
constexpr int kTextSpacing = 3;
constexpr double kCornerRadius = 7;
constexpr double kThumbnailCornerRadius = 4;
constexpr int kFileIconSize = 32;
constexpr int kSymbolSize = 20;
constexpr double kMainTextSize = 12.5;
constexpr double kCaptionSize = 10.5;
constexpr double kDigitSize = 10;
constexpr int kPinSize = 12;
constexpr double kHighlightAlpha = 0.3;

QString fromUtf8(const std::string& text) { return QString::fromStdString(text); }

// The last path component of a file URL's path, as a file manager names the file.
QString lastPathComponent(const std::string& url) {
  // Trailing slashes come off first, or the last section would be empty: "/home/docs/" becomes
  // "/home/docs" and gives "docs". The size check leaves a bare "/" whole.
  QString path = fromUtf8(file_urls::path(url));
  while (path.size() > 1 && path.endsWith('/')) path.chop(1);
  // The root has no name after its slash, so it stands for itself instead of giving an empty
  // string.
  if (path == "/") return path;
  return path.section('/', -1);
}

// The folder that holds the file of a URL.
QString folderPath(const std::string& url) {
  // Without this trim "/home/docs/" would give "/home/docs", the folder itself, rather than
  // "/home", the one that holds it.
  QString path = fromUtf8(file_urls::path(url));
  while (path.size() > 1 && path.endsWith('/')) path.chop(1);
  const auto slash = path.lastIndexOf('/');
  // Covers both a path directly under the root, where "/a.txt" has its slash at 0, and a path with
  // no slash, where lastIndexOf gives -1.
  if (slash <= 0) return "/";
  return path.left(slash);
}

QImage imageOf(const Image& image) {
  // This constructor wraps the item's bytes without copying them. The buffer must hold pixelWidth
  // * 4 * pixelHeight bytes, since the stride given here says that rows follow each other without
  // padding. The format is bytes in R, G, B, A order with alpha not premultiplied.
  QImage straight(image.rgba.data(), image.pixelWidth, image.pixelHeight, image.pixelWidth * 4,
                  QImage::Format_RGBA8888);
  return straight.copy();  // owns its pixels beyond the item's life
}

// The thumbnail at `size`, clipped to its rounded corners with a faint edge, drawn at the
// screen's density.
QPixmap thumbnailPixmap(const Image& image, QSize size, double devicePixelRatio) {
  QPixmap pixmap = PanelStyle::canvas(size, devicePixelRatio);
  QPainter painter(&pixmap);
  painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
  const QRectF bounds(QPointF(0, 0), QSizeF(size));
  QPainterPath clip;
  clip.addRoundedRect(bounds, kThumbnailCornerRadius, kThumbnailCornerRadius);
  painter.setClipPath(clip);
  painter.drawImage(bounds, imageOf(image));
  painter.setClipping(false);
  painter.setPen(QPen(QColor(0, 0, 0, 26), 1));  // black at 0.1
  // Inset by half the pen's width, so that the one-pixel line falls wholly inside the pixmap; on
  // the bounds themselves its outer half would be cut off. The radius shrinks by the same half to
  // keep the edge parallel to the clipped corner.
  painter.drawRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), kThumbnailCornerRadius - 0.5,
                          kThumbnailCornerRadius - 0.5);
  return pixmap;
}

// A soft grey tile where a thumbnail is still being made, so that the row keeps its shape.
QPixmap placeholderPixmap(QSize size, double devicePixelRatio) {
  QPixmap pixmap = PanelStyle::canvas(size, devicePixelRatio);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(128, 128, 128, 46));  // grey at 0.18: neutral on light and dark
  painter.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), kThumbnailCornerRadius,
                          kThumbnailCornerRadius);
  return pixmap;
}

QIcon fileIcon(const ThemeIcon& icon) {
  // The first name the theme knows wins, so the order of the names is their order of preference.
  for (const std::string& name : icon.names) {
    const QString qname = fromUtf8(name);
    if (QIcon::hasThemeIcon(qname)) return QIcon::fromTheme(qname);
  }
  // Without an icon theme the style's own file icon still says "a file".
  return QApplication::style()->standardIcon(QStyle::SP_FileIcon);
}

// A dashed square around a question mark: content the program cannot show.
QPixmap unknownSymbol(QColor color, double devicePixelRatio) {
  QPixmap pixmap = PanelStyle::canvas(QSize(kSymbolSize, kSymbolSize), devicePixelRatio);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  QPen pen(color, 1.5, Qt::DashLine);
  // Dash lengths count in pen widths, so each 2 stands for 3 logical pixels at a width of 1.5.
  pen.setDashPattern({2, 2});
  painter.setPen(pen);
  painter.drawRoundedRect(QRectF(1.5, 1.5, kSymbolSize - 3, kSymbolSize - 3), 3, 3);
  painter.setPen(color);
  painter.setFont(PanelStyle::font(12, QFont::DemiBold));
  painter.drawText(QRectF(0, 0, kSymbolSize, kSymbolSize), Qt::AlignCenter, "?");
  return pixmap;
}

// A push pin, leaning as one stuck into a board, in `color`.
QPixmap pinSymbol(QColor color, double devicePixelRatio) {
  QPixmap pixmap = PanelStyle::canvas(QSize(kPinSize, kPinSize), devicePixelRatio);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // With the origin moved to the centre, the pin is drawn upright around (0, 0) and the rotation
  // leans it as a whole. Its parts run from -6 to 6, the full height of the square before it is
  // turned.
  painter.translate(kPinSize / 2.0, kPinSize / 2.0);
  painter.rotate(35);
  painter.setPen(Qt::NoPen);
  painter.setBrush(color);
  painter.drawRoundedRect(QRectF(-2.5, -6, 5, 2), 0.8, 0.8);    // the cap
  painter.drawRect(QRectF(-1.6, -4.2, 3.2, 4));                 // the body
  painter.drawRoundedRect(QRectF(-4, -0.6, 8, 1.8), 0.8, 0.8);  // the collar
  painter.setPen(QPen(color, 1.1, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(QPointF(0, 1), QPointF(0, 6));  // the needle
  return pixmap;
}

// UTF-16 offsets of the matched byte ranges of `utf8`.
QList<std::pair<int, int>> utf16Runs(const std::string& utf8,
                                     const std::vector<search_text::Range>& ranges) {
  QList<std::pair<int, int>> runs;
  for (const auto& range : ranges) {
    // Decoding the bytes before the match and counting the result turns a byte offset into a
    // UTF-16 one. In "é ab" the match "ab" starts at byte 3 with length 2; the prefix "é " decodes
    // to 2 units, so the run is [2, 4). This holds as long as ranges start and end between
    // characters, since a split one would decode to replacement characters.
    const auto start = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(range.start)).size();
    const auto length =
        QString::fromUtf8(utf8.data() + range.start, static_cast<qsizetype>(range.length)).size();
    // The second number is the end of the run, not its length, as ElidedText::setHighlights
    // expects.
    runs.append({static_cast<int>(start), static_cast<int>(start + length)});
  }
  return runs;
}

}  // namespace

ClipboardItemRow::ClipboardItemRow(ClipboardItem item, std::int64_t index, bool isSelected,
                                   QWidget* parent)
    : QWidget(parent), item_(std::move(item)), index_(index), isSelected_(isSelected) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(kPaddingX, kPaddingY, kPaddingX, kPaddingY);
  layout->setSpacing(kSpacing);
  layout->addWidget(makeContent(), 0, Qt::AlignVCenter);
  // Takes up spare width between the preview and the pin and digit.
  layout->addSpacerItem(new QSpacerItem(kMinSpacer, 0, QSizePolicy::Expanding));

  digit_ = new QLabel(this);
  digit_->setObjectName("digit");
  QFont digitFont = PanelStyle::font(kDigitSize, QFont::Medium);
  // Set before the loop below, because the widths it measures depend on the font.
  digit_->setFont(digitFont);
  // Monospaced digits: every row's digit takes the width of the widest one, as the label needs
  // it to draw it whole. A digit's advance can be a pixel short of that (its bearings, rounding
  // at fractional scales), which cuts it.
  int widest = 0;
  for (char d = '0'; d <= '9'; ++d) {
    digit_->setText(QString(QChar(d)));
    widest = std::max(widest, digit_->sizeHint().width());
  }
  digit_->setFixedWidth(widest);
  digit_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  pin_ = new QLabel(this);
  pin_->setObjectName("pin");
  pin_->setFixedSize(kPinSize, kPinSize);
  pin_->setToolTip(tr("Pinned"));
  // Matches the initial isPinned_ of false; setPinned returns early on an equal value and would
  // not correct a mismatch.
  pin_->hide();
  layout->addWidget(pin_, 0, Qt::AlignVCenter);
  layout->addWidget(digit_, 0, Qt::AlignVCenter);

  // Replaces the "9" that the measuring loop left in the label, and hides the label in rows
  // without a digit.
  setIndex(index_);
  applyColors();
}

// Does not return early on an equal index: the constructor calls it with the value already stored,
// to fill the label for the first time. A hidden digit takes no room in the layout.
void ClipboardItemRow::setIndex(std::int64_t index) {
  index_ = index;
  const QString text = digitText(index);
  digit_->setText(text);
  digit_->setVisible(!text.isEmpty());
}

// Child widgets get their new colours from applyColors, but the background is painted by the row
// itself, hence the extra update().
void ClipboardItemRow::setSelected(bool selected) {
  if (selected == isSelected_) return;
  isSelected_ = selected;
  applyColors();
  update();
}

// Showing or hiding is enough, since applyColors keeps the pin's pixmap in the current colour even
// while it is hidden.
void ClipboardItemRow::setPinned(bool pinned) {
  if (pinned == isPinned_) return;
  isPinned_ = pinned;
  pin_->setVisible(pinned);
}

// An empty list goes through to applyHighlights as well, so that the tints of an earlier filter
// are replaced.
void ClipboardItemRow::setHighlightedWords(const std::vector<std::string>& words) {
  if (words == highlightedWords_) return;
  highlightedWords_ = words;
  applyHighlights();
}

// Matches are searched in mainText_ but drawn by main_, so the offsets fit only while both hold
// the same text; textColumn sets them from one string. The tint depends on the selection, so it
// has to be computed again whenever that changes.
void ClipboardItemRow::applyHighlights() {
  QColor tint = PanelStyle::primary(palette(), isSelected_);
  if (!isSelected_) tint = palette().color(QPalette::Active, QPalette::Highlight);
  // Scales the colour's own alpha rather than replacing it: an opaque colour ends at 0.3, one at
  // 0.5 ends at 0.15.
  tint.setAlphaF(static_cast<float>(tint.alphaF() * kHighlightAlpha));
  main_->setHighlights(
      utf16Runs(mainText_, search_text::matchedRanges(mainText_, highlightedWords_)), tint);
}

QString ClipboardItemRow::captionText(const ClipboardItem& item) {
  const auto& kind = item.kind().value;
  if (const auto* text = std::get_if<ClipboardItem::Kind::Text>(&kind)) {
    // Counted apart: lupdate reads no cast among a text's arguments.
    const int characters = static_cast<int>(text->characterCount);
    return QString::fromStdString(
        translate("ClipboardItemRow", "%Ln character(s)", nullptr, characters));
  }
  if (const auto* image = std::get_if<ClipboardItem::Kind::Image>(&kind)) {
    // Its size is known once it is decoded.
    if (item.awaitsDecoding()) return byteCountText(item.byteCount());
    // Whole pixel counts; the fraction is dropped, never rounded. Ungrouped, as image programs
    // write them and as typing finds them.
    const auto width = static_cast<std::int64_t>(image->pixelSize.width);
    const auto height = static_cast<std::int64_t>(image->pixelSize.height);
    return QString::number(width) + QString::fromUtf8(" × ") + QString::number(height) +
           QString::fromUtf8(" px  ·  ") + byteCountText(item.byteCount());
  }
  if (const auto* files = std::get_if<ClipboardItem::Kind::Files>(&kind)) {
    // A single file's name is already the preview, so its folder is the news here; several files
    // may come from different folders and get a count.
    if (files->urls.size() == 1) return folderPath(files->urls.front());
    const int count = static_cast<int>(files->urls.size());
    return QString::fromStdString(translate("ClipboardItemRow", "%Ln file(s)", nullptr, count));
  }
  return byteCountText(item.byteCount());
}

// Built afresh on each call from the current index and pin, so a text fetched earlier goes stale
// when the row moves or is pinned. A single file reads like "report.pdf, file, /home/docs, 1".
QString ClipboardItemRow::accessibleText() const {
  const auto& kind = item_.kind().value;
  // Takes the whole text, not the shortened lines on screen, with line breaks and runs of spaces
  // folded into single spaces.
  QStringList parts{main_->text().simplified()};
  //: What a screen reader says of a row, after its text: the kind of entry.
  if (std::holds_alternative<ClipboardItem::Kind::Text>(kind)) {
    parts << tr("text") << captionText(item_);
  } else if (const auto* image = std::get_if<ClipboardItem::Kind::Image>(&kind)) {
    parts.clear();
    parts << QString::fromStdString(ClipboardItem::imageTitle());
    if (!item_.awaitsDecoding()) {
      // Spoken as words: "px" and "×" are read out letter by letter.
      parts << tr("%1 by %2 pixels")
                   .arg(static_cast<std::int64_t>(image->pixelSize.width))
                   .arg(static_cast<std::int64_t>(image->pixelSize.height));
    }
    parts << byteCountText(item_.byteCount());
  } else if (const auto* files = std::get_if<ClipboardItem::Kind::Files>(&kind)) {
    parts << (files->urls.size() == 1 ? tr("file") : tr("files")) << captionText(item_);
  } else {
    parts << tr("other content") << captionText(item_);
  }
  if (isPinned_) parts << tr("pinned");
  if (const QString digit = digitText(index_); !digit.isEmpty()) parts << digit;
  return parts.join(", ");
}

// Index 0 gives "1", index 8 gives "9", and index 9 gives (9 + 1) % 10, so "0", following the
// order of the number keys.
QString ClipboardItemRow::digitText(std::int64_t index) {
  if (index < 0 || index >= kDigitRows) return {};
  return QString::number((index + 1) % 10);
}

QSize ClipboardItemRow::thumbnailFit(QSizeF pointSize) {
  // Written as negated comparisons so that NaN is refused along with zero and negative sizes. The
  // empty result tells makeContent to draw no pixmap.
  if (!(pointSize.width() > 0) || !(pointSize.height() > 0)) return {0, 0};
  // The smaller ratio makes both sides fit: a size twice as wide as the box and half as high has
  // ratios 0.5 and 2, and is scaled by 0.5. Nothing caps the ratio at 1, so small images are
  // enlarged to the box.
  const double scale =
      std::min(kThumbnailMaxWidth / pointSize.width(), kThumbnailMaxHeight / pointSize.height());
  // At least one pixel, so a sliver of an extreme panorama still shows.
  return {std::max(1, static_cast<int>(std::lround(pointSize.width() * scale))),
          std::max(1, static_cast<int>(std::lround(pointSize.height() * scale)))};
}

// Besides returning the column, this sets mainText_, main_ and caption_, so each branch of
// makeContent calls it exactly once; a second call would leave the members pointing at the later
// column. The column has no parent until a layout takes it in.
QWidget* ClipboardItemRow::textColumn(const std::string& mainText, int maxLines) {
  auto* column = new QWidget;
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(kTextSpacing);

  mainText_ = mainText;
  main_ = new ElidedText(fromUtf8(mainText), maxLines, ElidedText::Elide::end);
  main_->setObjectName("preview");
  main_->setFont(PanelStyle::font(kMainTextSize));
  layout->addWidget(main_);

  // Shortened in the middle, so that a long folder path keeps both its start and its last folder.
  caption_ = new ElidedText(captionText(item_), 1, ElidedText::Elide::middle);
  caption_->setObjectName("caption");
  caption_->setFont(PanelStyle::font(kCaptionSize));
  layout->addWidget(caption_);
  return column;
}

QWidget* ClipboardItemRow::makeContent() {
  const auto& kind = item_.kind().value;
  if (const auto* text = std::get_if<ClipboardItem::Kind::Text>(&kind)) {
    return textColumn(text->preview, 3);
  }

  auto* content = new QWidget;
  auto* layout = new QHBoxLayout(content);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(kSpacing);
  const double dpr = devicePixelRatioF();

  if (const auto* image = std::get_if<ClipboardItem::Kind::Image>(&kind)) {
    auto* thumbnail = new QLabel;
    thumbnail->setObjectName("thumbnail");
    if (image->thumbnail) {
      const QSize size =
          thumbnailFit({image->thumbnail->pointWidth, image->thumbnail->pointHeight});
      thumbnail->setFixedSize(size);
      // An empty size would give the painter nothing to draw on.
      if (!size.isEmpty()) thumbnail->setPixmap(thumbnailPixmap(*image->thumbnail, size, dpr));
    } else {
      // The tile is a square as high as the thumbnail box. It is not swapped for the thumbnail in
      // place: HistoryView::syncRows makes a new row once the item no longer awaits decoding.
      const QSize size(kThumbnailMaxHeight, kThumbnailMaxHeight);
      thumbnail->setObjectName("thumbnailPlaceholder");
      thumbnail->setFixedSize(size);
      thumbnail->setPixmap(placeholderPixmap(size, dpr));
    }
    layout->addWidget(thumbnail, 0, Qt::AlignVCenter);
    layout->addWidget(textColumn(ClipboardItem::imageTitle(), 1), 1, Qt::AlignVCenter);
  } else if (const auto* files = std::get_if<ClipboardItem::Kind::Files>(&kind)) {
    auto* icon = new QLabel;
    icon->setObjectName("icon");
    icon->setFixedSize(kFileIconSize, kFileIconSize);
    icon->setPixmap(fileIcon(files->icon).pixmap(QSize(kFileIconSize, kFileIconSize), dpr));
    layout->addWidget(icon, 0, Qt::AlignVCenter);
    QStringList names;
    for (const std::string& url : files->urls) names << lastPathComponent(url);
    layout->addWidget(textColumn(names.join(", ").toStdString(), 2), 1, Qt::AlignVCenter);
  } else {
    // The last alternative is taken without a test, and std::get throws if the variant holds
    // something else, so a new kind needs its own branch above.
    const auto& other = std::get<ClipboardItem::Kind::Other>(kind);
    // Gets no pixmap here, because its colour depends on the selection; applyColors draws it at
    // the end of construction.
    symbol_ = new QLabel;
    symbol_->setObjectName("symbol");
    symbol_->setFixedSize(kSymbolSize, kSymbolSize);
    layout->addWidget(symbol_, 0, Qt::AlignVCenter);
    layout->addWidget(textColumn(other.description, 1), 1, Qt::AlignVCenter);
  }
  return content;
}

// The pin and the question mark are pixmaps with their colour drawn in, so they are drawn anew
// rather than recoloured. Needs the widgets of makeContent and the constructor in place; symbol_
// alone may be null.
void ClipboardItemRow::applyColors() {
  const QPalette& pal = palette();
  main_->setColor(PanelStyle::primary(pal, isSelected_));
  const QColor secondary = PanelStyle::secondary(pal, isSelected_);
  pin_->setPixmap(pinSymbol(secondary, devicePixelRatioF()));
  // Skipped without words, as there is no tint to change; setHighlightedWords has already removed
  // any old one.
  if (!highlightedWords_.empty()) applyHighlights();
  caption_->setColor(secondary);
  QPalette digitPalette = digit_->palette();
  digitPalette.setColor(QPalette::WindowText, secondary);
  digit_->setPalette(digitPalette);
  if (symbol_) symbol_->setPixmap(unknownSymbol(secondary, devicePixelRatioF()));
}

// Qt paints a widget before its children, so the rounded background ends up behind the preview,
// pin and digit.
void ClipboardItemRow::paintEvent(QPaintEvent*) {
  if (!isSelected_) return;  // an unselected row shows what lies behind it
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(PanelStyle::selectionBackground(palette()));
  painter.drawRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
}

}  // namespace ravelstash
