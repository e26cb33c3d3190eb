/*
 * Reports the screens and the pointer by flipping Qt's vertical axis about the bottom edge of the
 * primary screen. The conversions take the primary geometry as an argument, so a round trip needs
 * the same one both ways.
 */
#include "ui/qt_screens.h"

#include <QCursor>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <cmath>

namespace ravelstash {
namespace {

QRect primaryGeometry() {
  const QScreen* primary = QGuiApplication::primaryScreen();
  // Without a primary screen the empty rectangle puts the origin at zero, and the flip only
  // negates y.
  return primary ? primary->geometry() : QRect();
}

Screen screenOf(const QScreen& screen, const QRect& primary) {
  return {QtScreens::fromQt(screen.geometry(), primary),
          QtScreens::fromQt(screen.availableGeometry(), primary)};
}

}  // namespace

Rect QtScreens::fromQt(const QRect& rect, const QRect& primary) {
  // QRect::bottom() would be one less than this sum. On a 1080-high primary at 0, a rectangle at y
  // 100 with height 200 gets y 1080 - 300 = 780.
  const double bottom = primary.y() + primary.height();
  return {static_cast<double>(rect.x() - primary.x()), bottom - (rect.y() + rect.height()),
          static_cast<double>(rect.width()), static_cast<double>(rect.height())};
}

Point QtScreens::fromQt(const QPoint& point, const QRect& primary) {
  const double bottom = primary.y() + primary.height();
  return {static_cast<double>(point.x() - primary.x()), bottom - point.y()};
}

QRect QtScreens::toQt(const Rect& rect, const QRect& primary) {
  const double bottom = primary.y() + primary.height();
  // Undoes fromQt(): y 780 with height 200 gives 1080 - 780 - 200 = 100. Rounding, not truncation,
  // keeps a value like 99.9999 from losing a pixel.
  return QRect(static_cast<int>(std::lround(rect.x + primary.x())),
               static_cast<int>(std::lround(bottom - rect.y - rect.height)),
               static_cast<int>(std::lround(rect.width)),
               static_cast<int>(std::lround(rect.height)));
}

std::vector<Screen> QtScreens::screens() {
  const QRect primary = primaryGeometry();
  std::vector<Screen> result;
  for (const QScreen* screen : QGuiApplication::screens()) {
    result.push_back(screenOf(*screen, primary));
  }
  return result;
}

std::optional<Screen> QtScreens::mainScreen() {
  const QScreen* primary = QGuiApplication::primaryScreen();
  if (primary == nullptr) return std::nullopt;
  return screenOf(*primary, primary->geometry());
}

Point QtScreens::mouseLocation() { return fromQt(QCursor::pos(), primaryGeometry()); }

}  // namespace ravelstash
