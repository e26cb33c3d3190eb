// PanelStyle: the fonts and colour roles the history panel draws with, from the desktop's
// palette.
#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>

namespace ravelstash {

class PanelStyle {
 public:
  PanelStyle() = delete;

  // The system font at `size` logical pixels; sizes are fractional, so point sizes carry them.
  static QFont font(double size, QFont::Weight weight = QFont::Normal);

  // Main text, captions and hints, and the faintest level, for rows selected or not.
  static QColor primary(const QPalette& palette, bool selected = false);
  static QColor secondary(const QPalette& palette, bool selected = false);
  static QColor tertiary(const QPalette& palette);

  // The selected row's background.
  static QColor selectionBackground(const QPalette& palette);
  static QColor separator(const QPalette& palette);
};

}  // namespace ravelstash
