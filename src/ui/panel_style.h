// PanelStyle: the fonts and colour roles the history panel draws with, from the desktop's
// palette.
#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QPixmap>
#include <QSize>

namespace ravelstash {

class PanelStyle {
 public:
  PanelStyle() = delete;

  // The system font at `size` logical pixels; sizes are fractional, so point sizes carry them.
  static QFont font(double size, QFont::Weight weight = QFont::Normal);

  // Text reads at least this much lighter or darker than what it is drawn on (the usual rule
  // for body text), whatever the desktop's palette.
  static constexpr double kMinimumContrast = 4.5;

  // Main text, captions and hints, and the faintest level, for rows selected or not: shades of
  // the palette's text on its window or highlight, never fainter than the minimum contrast.
  static QColor primary(const QPalette& palette, bool selected = false);
  static QColor secondary(const QPalette& palette, bool selected = false);
  static QColor tertiary(const QPalette& palette);
  // Errors, in a red that reads on the palette's window.
  static QColor error(const QPalette& palette);

  // The contrast ratio of two opaque colours, from 1 (the same) to 21 (black and white).
  static double contrast(QColor a, QColor b);
  // `color` drawn on `background` (its alpha blended in), moved towards black or white, which
  // ever is further from the background, until it has the minimum contrast.
  static QColor legible(QColor color, QColor background);

  // The selected row's background.
  static QColor selectionBackground(const QPalette& palette);
  static QColor separator(const QPalette& palette);

  // A transparent pixmap of `size` logical pixels with a device pixel for each screen pixel, to
  // draw a symbol or thumbnail on that stays sharp at any scale.
  static QPixmap canvas(QSize size, double devicePixelRatio);
};

}  // namespace ravelstash
