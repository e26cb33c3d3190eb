// Workspace: the other programs' windows, which one is in front, and the alert sound.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ravelstash {

// A top-level window of another program, the target of a paste.
struct WindowRef {
  std::uint64_t id = 0;

  friend bool operator==(const WindowRef&, const WindowRef&) = default;
};

class Workspace {
 public:
  virtual ~Workspace() = default;

  // The window that has the keyboard now, if any.
  virtual std::optional<WindowRef> frontmostWindow() = 0;

  virtual bool isActive(WindowRef window) = 0;

  // Brings the window to the front and gives it the keyboard; the outcome is not reported.
  virtual void activate(WindowRef window) = 0;

  // The names that tell which program the window belongs to: on X11 WM_CLASS's instance and
  // class name, on Wayland the app_id. Empty when they cannot be read (none set, the window
  // gone, a malformed property).
  virtual std::vector<std::string> windowClassNames(WindowRef window) = 0;

  // The system alert sound.
  virtual void beep() = 0;
};

}  // namespace ravelstash
