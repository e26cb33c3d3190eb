#include "ui/panel_style.h"

#include <QGuiApplication>
#include <QScreen>

namespace ravelstash {
namespace {

// Emphasis levels as shares of the text colour, like the desktop's dimmed labels.
constexpr double kSecondaryAlpha = 0.55;
constexpr double kTertiaryAlpha = 0.3;
// Captions and digits of the selected row stay readable on the highlight but recede.
constexpr double kSelectedSecondaryAlpha = 0.75;
constexpr double kSeparatorAlpha = 0.6 * 0.25;

QColor withAlpha(QColor color, double alpha) {
  color.setAlphaF(static_cast<float>(color.alphaF() * alpha));
  return color;
}

}  // namespace

QFont PanelStyle::font(double size, QFont::Weight weight) {
  QFont font = QGuiApplication::font();
  const QScreen* screen = QGuiApplication::primaryScreen();
  const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
  font.setPointSizeF(size * 72.0 / dpi);
  font.setWeight(weight);
  return font;
}

QColor PanelStyle::primary(const QPalette& palette, bool selected) {
  return palette.color(selected ? QPalette::HighlightedText : QPalette::WindowText);
}

QColor PanelStyle::secondary(const QPalette& palette, bool selected) {
  return selected ? withAlpha(palette.color(QPalette::HighlightedText), kSelectedSecondaryAlpha)
                  : withAlpha(palette.color(QPalette::WindowText), kSecondaryAlpha);
}

QColor PanelStyle::tertiary(const QPalette& palette) {
  return withAlpha(palette.color(QPalette::WindowText), kTertiaryAlpha);
}

QColor PanelStyle::selectionBackground(const QPalette& palette) {
  return palette.color(QPalette::Active, QPalette::Highlight);
}

QColor PanelStyle::separator(const QPalette& palette) {
  return withAlpha(palette.color(QPalette::WindowText), kSeparatorAlpha);
}

}  // namespace ravelstash
