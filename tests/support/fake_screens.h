// FakeScreens: screens and a pointer location that tests set.
#pragma once

#include "platform/screens.h"

namespace ravelstash {

class FakeScreens : public Screens {
 public:
  std::vector<Screen> screens() override { return all; }
  std::optional<Screen> mainScreen() override { return main; }
  Point mouseLocation() override { return pointer; }

  std::vector<Screen> all;
  std::optional<Screen> main;
  Point pointer;
};

}  // namespace ravelstash
