// WaylandWorkspace: the windows of the desktop as wlr-foreign-toplevel-management, or on KDE
// Plasma org_kde_plasma_window_management, reports them: which one is active, its app_id, and
// activating one again.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/workspace.h"

struct org_kde_plasma_window;
struct org_kde_plasma_window_management;
struct zwlr_foreign_toplevel_manager_v1;
struct zwlr_foreign_toplevel_handle_v1;

namespace ravelstash {

class WaylandConnection;

// On the clipboard's connection, whose event handling keeps the list current. Without either
// protocol (Mutter; KWin for a program its desktop entry does not grant it to) no window is
// known: the paste service then pastes into whichever window has the keyboard once the panel is
// gone.
class WaylandWorkspace : public Workspace {
 public:
  explicit WaylandWorkspace(WaylandConnection& connection);
  ~WaylandWorkspace() override;
  WaylandWorkspace(const WaylandWorkspace&) = delete;
  WaylandWorkspace& operator=(const WaylandWorkspace&) = delete;

  // Whether the compositor reports its windows.
  bool knowsWindows() const { return manager_ != nullptr || plasma_ != nullptr; }

  std::optional<WindowRef> frontmostWindow() override;
  bool isActive(WindowRef window) override;
  void activate(WindowRef window) override;
  // The window's app_id, the name its desktop entry is known by.
  std::vector<std::string> windowClassNames(WindowRef window) override;
  // Wayland has no bell a client may ring.
  void beep() override {}

 private:
  struct Toplevel;
  Toplevel* find(WindowRef window);
  void listenToForeignToplevels();
  void listenToPlasmaWindows();
  Toplevel& add();
  void remove(Toplevel* toplevel);

  WaylandConnection& connection_;
  zwlr_foreign_toplevel_manager_v1* manager_ = nullptr;
  org_kde_plasma_window_management* plasma_ = nullptr;
  std::vector<std::unique_ptr<Toplevel>> toplevels_;
  std::uint64_t nextId_ = 1;
};

}  // namespace ravelstash
