// X11Workspace: the active window of an X display, its activation, and the bell.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <initializer_list>
#include <optional>

#include "platform/workspace.h"
#include "platform/x11/x11_event_handler.h"

namespace ravelstash {

class X11Connection;

// Reads the server's state on each call. It takes the server time for activations from the
// connection's events, handling them itself, so it may run other handlers as it does; the
// program's event loop calls `connection.processEvents()` whenever `connection.fileDescriptor()`
// is readable. The connection must outlive the workspace.
class X11Workspace : public Workspace, public X11EventHandler {
 public:
  explicit X11Workspace(X11Connection& connection);
  ~X11Workspace() override;
  X11Workspace(const X11Workspace&) = delete;
  X11Workspace& operator=(const X11Workspace&) = delete;

  // The window manager's active window while an EWMH window manager runs; without one, the
  // top-level window that holds the input focus. Absent when no window has it.
  std::optional<WindowRef> frontmostWindow() override;

  bool isActive(WindowRef window) override;

  // Asks the window manager to activate the window, as a pager would; without a window manager,
  // raises it and gives it the focus. A window that no longer exists is ignored.
  void activate(WindowRef window) override;

  // WM_CLASS's two names, as STRING or UTF8_STRING. A property that is unreasonably long or
  // of another type gives none; a name without its terminating NUL still counts.
  std::vector<std::string> windowClassNames(WindowRef window) override;

  void beep() override;

  // Whether a compositing manager runs, so that see-through window corners show as such.
  bool compositorRunning();

  // Puts one of our own windows on every virtual desktop and keeps it out of taskbars and
  // pagers, mapped or not: window managers read these hints when they map it and drop them when
  // it is hidden, so call this before each show.
  void floatOnAllDesktops(xcb_window_t window);

  void handleEvent(const xcb_generic_event_t& event) override;

 private:
  std::optional<xcb_window_t> windowProperty(xcb_window_t window, xcb_atom_t property);
  bool hasState(xcb_window_t window, xcb_atom_t state);
  void sendToWindowManager(xcb_window_t window, xcb_atom_t type,
                           std::initializer_list<std::uint32_t> data);
  bool exists(xcb_window_t window);
  bool windowManagerRunning();
  bool windowManagerSupports(xcb_atom_t hint);
  std::optional<xcb_window_t> focusedTopLevel();
  xcb_timestamp_t serverTime();

  X11Connection& connection_;
  xcb_window_t root_ = XCB_WINDOW_NONE;
  xcb_atom_t supportingWmCheck_ = XCB_ATOM_NONE;
  xcb_atom_t activeWindow_ = XCB_ATOM_NONE;
  xcb_atom_t supported_ = XCB_ATOM_NONE;
  std::optional<xcb_timestamp_t> probedTime_;
};

}  // namespace ravelstash
