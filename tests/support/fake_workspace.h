// FakeWorkspace: a front window and window classes that tests set, with a record of
// activations and beeps.
#pragma once

#include <map>
#include <string>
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
  std::vector<std::string> windowClassNames(WindowRef window) override {
    const auto found = classNames.find(window.id);
    return found == classNames.end() ? std::vector<std::string>{} : found->second;
  }

  std::optional<WindowRef> front;
  std::vector<WindowRef> activations;
  // By window id; a window not listed has no readable class.
  std::map<std::uint64_t, std::vector<std::string>> classNames;
  int beeps = 0;
};

}  // namespace ravelstash
