// Geometry: points and rectangles in screen coordinates, origin at the bottom left of the
// primary screen, y growing upwards.
#pragma once

namespace ravelstash {

struct Point {
  double x = 0;
  double y = 0;

  friend bool operator==(const Point&, const Point&) = default;
};

// A rectangle by its bottom-left corner; width and height are never negative.
struct Rect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;

  double minX() const { return x; }
  double minY() const { return y; }
  double maxX() const { return x + width; }
  double maxY() const { return y + height; }

  // The left and bottom edges are inside, the right and top edges outside, so a point on the
  // border between two adjacent screens belongs to exactly one of them.
  bool contains(Point p) const {
    return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
  }

  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace ravelstash
