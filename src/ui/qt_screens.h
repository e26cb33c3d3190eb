// QtScreens: the desktop's screens and the pointer, in bottom-left-origin points.
#pragma once

#include "platform/screens.h"

class QPoint;
class QRect;

namespace ravelstash {

class QtScreens : public Screens {
 public:
  std::vector<Screen> screens() override;
  std::optional<Screen> mainScreen() override;
  Point mouseLocation() override;

  // Qt's top-left-origin coordinates and ours, whose origin is the bottom-left corner of the
  // primary screen, y growing upwards.
  static Rect fromQt(const QRect& rect, const QRect& primary);
  static Point fromQt(const QPoint& point, const QRect& primary);
  static QRect toQt(const Rect& rect, const QRect& primary);
};

}  // namespace ravelstash
