// FakeWorkspace: a front window that tests set, with a record of activations and beeps.
#pragma once

#include <vector>

#include "platform/workspace.h"

namespace ravelstash {

class FakeWorkspace : public Workspace {
 public:
  std::optional<WindowRef> frontmostWindow() override { return front; }
  bool isActive(WindowRef window) override { return front == window; }
  void activate(WindowRef window) override {
    activations.push_back(window);
    front = window;
  }
  void beep() override { ++beeps; }

  std::optional<WindowRef> front;
  std::vector<WindowRef> activations;
  int beeps = 0;
};

}  // namespace ravelstash
