#include "platform/wayland/wayland_workspace.h"

#include <wayland-client.h>

#include <algorithm>

#include "platform/log.h"
#include "platform/wayland/wayland_connection.h"
#include "wlr-foreign-toplevel-management-unstable-v1-client-protocol.h"

namespace ravelstash {
namespace {

constexpr Logger kLogger{"workspace"};

// Version 3 adds the parent event, which we ignore but must accept.
constexpr std::uint32_t kManagerVersion = 3;
// An app_id longer than this is no name a keystroke table lists.
constexpr std::size_t kMaxAppIdBytes = 1024;

}  // namespace

struct WaylandWorkspace::Toplevel {
  WaylandWorkspace* workspace;
  zwlr_foreign_toplevel_handle_v1* handle;
  std::uint64_t id;
  std::string appId;
  bool activated = false;
  // Changes arrive in batches ended by `done`; until then they are pending.
  std::string pendingAppId;
  bool pendingActivated = false;
};

WaylandWorkspace::WaylandWorkspace(WaylandConnection& connection) : connection_(connection) {
  manager_ = static_cast<zwlr_foreign_toplevel_manager_v1*>(
      connection_.bind(zwlr_foreign_toplevel_manager_v1_interface, kManagerVersion));
  if (!manager_) {
    kLogger.info(
        "The compositor does not report its windows: pasting goes to the window that has "
        "the keyboard once the panel is gone");
    return;
  }
  static const zwlr_foreign_toplevel_handle_v1_listener handleListener = {
      .title = [](void*, zwlr_foreign_toplevel_handle_v1*, const char*) {},
      .app_id =
          [](void* data, zwlr_foreign_toplevel_handle_v1*, const char* appId) {
            auto* toplevel = static_cast<Toplevel*>(data);
            toplevel->pendingAppId = std::string(appId).substr(0, kMaxAppIdBytes);
          },
      .output_enter = [](void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {},
      .output_leave = [](void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {},
      .state =
          [](void* data, zwlr_foreign_toplevel_handle_v1*, wl_array* states) {
            auto* toplevel = static_cast<Toplevel*>(data);
            const auto* state = static_cast<const std::uint32_t*>(states->data);
            const std::size_t count = states->size / sizeof(std::uint32_t);
            toplevel->pendingActivated =
                std::find(state, state + count, ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED) !=
                state + count;
          },
      .done =
          [](void* data, zwlr_foreign_toplevel_handle_v1*) {
            auto* toplevel = static_cast<Toplevel*>(data);
            toplevel->appId = toplevel->pendingAppId;
            toplevel->activated = toplevel->pendingActivated;
          },
      .closed =
          [](void* data, zwlr_foreign_toplevel_handle_v1* handle) {
            auto* toplevel = static_cast<Toplevel*>(data);
            zwlr_foreign_toplevel_handle_v1_destroy(handle);
            std::erase_if(toplevel->workspace->toplevels_,
                          [toplevel](const auto& t) { return t.get() == toplevel; });
          },
      .parent = [](void*, zwlr_foreign_toplevel_handle_v1*, zwlr_foreign_toplevel_handle_v1*) {},
  };
  static const zwlr_foreign_toplevel_manager_v1_listener managerListener = {
      .toplevel =
          [](void* data, zwlr_foreign_toplevel_manager_v1*,
             zwlr_foreign_toplevel_handle_v1* handle) {
            auto* self = static_cast<WaylandWorkspace*>(data);
            auto toplevel = std::make_unique<Toplevel>();
            toplevel->workspace = self;
            toplevel->handle = handle;
            toplevel->id = self->nextId_++;
            zwlr_foreign_toplevel_handle_v1_add_listener(handle, &handleListener, toplevel.get());
            self->toplevels_.push_back(std::move(toplevel));
          },
      .finished =
          [](void* data, zwlr_foreign_toplevel_manager_v1* manager) {
            auto* self = static_cast<WaylandWorkspace*>(data);
            zwlr_foreign_toplevel_manager_v1_destroy(manager);
            self->manager_ = nullptr;
          },
  };
  zwlr_foreign_toplevel_manager_v1_add_listener(manager_, &managerListener, this);
  connection_.roundtrip();
}

WaylandWorkspace::~WaylandWorkspace() {
  for (const auto& toplevel : toplevels_) zwlr_foreign_toplevel_handle_v1_destroy(toplevel->handle);
  if (manager_) zwlr_foreign_toplevel_manager_v1_stop(manager_);
  connection_.flush();
}

WaylandWorkspace::Toplevel* WaylandWorkspace::find(WindowRef window) {
  for (const auto& toplevel : toplevels_) {
    if (toplevel->id == window.id) return toplevel.get();
  }
  return nullptr;
}

std::optional<WindowRef> WaylandWorkspace::frontmostWindow() {
  // The states as of now, not as of the last turn of the event loop.
  connection_.roundtrip();
  for (const auto& toplevel : toplevels_) {
    if (toplevel->activated) return WindowRef{toplevel->id};
  }
  return std::nullopt;
}

bool WaylandWorkspace::isActive(WindowRef window) {
  connection_.roundtrip();
  const Toplevel* toplevel = find(window);
  return toplevel && toplevel->activated;
}

void WaylandWorkspace::activate(WindowRef window) {
  Toplevel* toplevel = find(window);
  if (!toplevel || !connection_.seat()) return;
  zwlr_foreign_toplevel_handle_v1_activate(toplevel->handle, connection_.seat());
  connection_.flush();
}

std::vector<std::string> WaylandWorkspace::windowClassNames(WindowRef window) {
  const Toplevel* toplevel = find(window);
  if (!toplevel || toplevel->appId.empty()) return {};
  return {toplevel->appId};
}

}  // namespace ravelstash
