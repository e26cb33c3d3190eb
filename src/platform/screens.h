// Screens: the displays, the area each leaves free for windows, and the pointer.
#pragma once

#include <optional>
#include <vector>

#include "platform/geometry.h"

namespace ravelstash {

struct Screen {
  Rect frame;
  // The frame without the desktop's panels and docks: where windows may go.
  Rect visibleFrame;

  friend bool operator==(const Screen&, const Screen&) = default;
};

class Screens {
 public:
  virtual ~Screens() = default;

  // Every screen, in the system's order.
  virtual std::vector<Screen> screens() = 0;

  // The screen the desktop calls primary; absent when there is no screen at all.
  virtual std::optional<Screen> mainScreen() = 0;

  // Where the pointer is now.
  virtual Point mouseLocation() = 0;
};

}  // namespace ravelstash
