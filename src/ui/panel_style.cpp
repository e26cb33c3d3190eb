/*
 * Derives the panel's fonts and colours from the application font and a palette. A text colour
 * starts as a palette colour, or a fixed red for errors, is thinned by withAlpha() where it should
 * recede, and then passes through legible(), which blends it onto its background and shifts it
 * until contrast() is high enough. Such a colour is opaque and fits only the background it was
 * computed for. Nothing is cached, so callers must ask again when the palette changes.
 */
#include "ui/panel_style.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace ravelstash {
namespace {

// Emphasis levels as shares of the text colour, like the desktop's dimmed labels.
constexpr double kSecondaryAlpha = 0.55;
constexpr double kTertiaryAlpha = 0.3;
// Captions and digits of the selected row stay readable on the highlight but recede.
constexpr double kSelectedSecondaryAlpha = 0.75;
// Comes to 0.15. separator() does not go through legible(), so its line stays this faint and keeps
// its transparency.
constexpr double kSeparatorAlpha = 0.6 * 0.25;
// Aimed a little above the minimum, so that rounding to whole channel values keeps it.
constexpr double kContrastMargin = 0.1;

// Scales the alpha the colour already has: 0.5 thinned by 0.55 becomes 0.275.
QColor withAlpha(QColor color, double alpha) {
  color.setAlphaF(static_cast<float>(color.alphaF() * alpha));
  return color;
}

// Relative luminance, as the contrast ratio defines it.
double luminance(QColor color) {
  // Undoes the sRGB encoding, because the weights below apply to linear light. They add up to 1,
  // so black gives 0 and white gives 1.
  const auto channel = [](double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  const QColor rgb = color.toRgb();
  return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) +
         0.0722 * channel(rgb.blueF());
}

// Share 0 gives `from` and 1 gives `to`. Both alphas are ignored and the result is opaque.
QColor mix(QColor from, QColor to, double share) {
  const QColor a = from.toRgb();
  const QColor b = to.toRgb();
  const auto blend = [share](double x, double y) { return x + (y - x) * share; };
  return QColor::fromRgbF(static_cast<float>(blend(a.redF(), b.redF())),
                          static_cast<float>(blend(a.greenF(), b.greenF())),
                          static_cast<float>(blend(a.blueF(), b.blueF())));
}

}  // namespace

QFont PanelStyle::font(double size, QFont::Weight weight) {
  QFont font = QGuiApplication::font();
  const QScreen* screen = QGuiApplication::primaryScreen();
  const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
  // A point is 1/72 inch, so 12 logical pixels at 96 dpi become 9 points.
  font.setPointSizeF(size * 72.0 / dpi);
  font.setWeight(weight);
  return font;
}

QColor PanelStyle::primary(const QPalette& palette, bool selected) {
  return selected ? legible(palette.color(QPalette::HighlightedText), selectionBackground(palette))
                  : legible(palette.color(QPalette::WindowText), palette.color(QPalette::Window));
}

QColor PanelStyle::secondary(const QPalette& palette, bool selected) {
  return selected
             ? legible(withAlpha(palette.color(QPalette::HighlightedText), kSelectedSecondaryAlpha),
                       selectionBackground(palette))
             : legible(withAlpha(palette.color(QPalette::WindowText), kSecondaryAlpha),
                       palette.color(QPalette::Window));
}

QColor PanelStyle::tertiary(const QPalette& palette) {
  return legible(withAlpha(palette.color(QPalette::WindowText), kTertiaryAlpha),
                 palette.color(QPalette::Window));
}

QColor PanelStyle::error(const QPalette& palette) {
  return legible(QColor(0xe0, 0x1b, 0x24), palette.color(QPalette::Window));
}

double PanelStyle::contrast(QColor a, QColor b) {
  const double la = luminance(a);
  const double lb = luminance(b);
  // The order of the arguments does not matter. White against black gives 1.05 / 0.05 = 21.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor PanelStyle::legible(QColor color, QColor background) {
  background.setAlpha(255);
  // What the eye sees: the colour over its background.
  QColor shown = mix(background, color, color.alphaF());
  const double wanted = kMinimumContrast + kContrastMargin;
  if (contrast(shown, background) >= wanted) return shown;
  const QColor extreme = contrast(Qt::black, background) > contrast(Qt::white, background)
                             ? QColor(Qt::black)
                             : QColor(Qt::white);
  // The least change that reads: the steps are fine enough that hues stay recognisable.
  for (int step = 1; step <= 20; ++step) {
    // Black at alpha 0.3 on white starts as a grey of 0.7 with a contrast of about 2.1; step 7
    // darkens it to 0.455, about 4.7, and that is returned.
    const QColor candidate = mix(shown, extreme, step / 20.0);
    if (contrast(candidate, background) >= wanted) return candidate;
  }
  // Step 20 was already the extreme itself, so this is reached when even that misses 4.6. The
  // better of black and white never drops below about 4.58, so the 4.5 minimum still holds.
  return extreme;
}

QColor PanelStyle::selectionBackground(const QPalette& palette) {
  // The active group is named so that the highlight stays the same when the palette's current
  // group is inactive or disabled.
  return palette.color(QPalette::Active, QPalette::Highlight);
}

QColor PanelStyle::separator(const QPalette& palette) {
  return withAlpha(palette.color(QPalette::WindowText), kSeparatorAlpha);
}

QPixmap PanelStyle::canvas(QSize size, double devicePixelRatio) {
  // 20x20 logical pixels at a ratio of 1.5 allocate 30x30; with the ratio set, painting still uses
  // logical coordinates.
  QPixmap pixmap(size * devicePixelRatio);
  pixmap.setDevicePixelRatio(devicePixelRatio);
  pixmap.fill(Qt::transparent);
  return pixmap;
}

}  // namespace ravelstash
