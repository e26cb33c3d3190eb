// WaylandWorkspace: the other programs' windows as a Wayland client sees them, which is not at
// all without a window-management protocol.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/workspace.h"

namespace ravelstash {

// No window is ever known to be in front, so a chosen entry is put on the clipboard and not
// pasted into a window; the panel, once closed, leaves the keyboard to the compositor.
class WaylandWorkspace : public Workspace {
 public:
  std::optional<WindowRef> frontmostWindow() override { return std::nullopt; }
  bool isActive(WindowRef) override { return false; }
  // Only windows this workspace named can be asked for, and it names none.
  void activate(WindowRef) override {}
  std::vector<std::string> windowClassNames(WindowRef) override { return {}; }
  // Wayland has no bell request; the compositor's own feedback is all there is.
  void beep() override {}
};

}  // namespace ravelstash
