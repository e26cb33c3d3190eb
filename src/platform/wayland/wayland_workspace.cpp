#include "platform/wayland/wayland_workspace.h"

#include <wayland-client.h>

#include <algorithm>

#include "plasma-window-management-client-protocol.h"
#include "platform/log.h"
#include "platform/wayland/wayland_connection.h"
#include "wlr-foreign-toplevel-management-unstable-v1-client-protocol.h"

namespace ravelstash {
namespace {

constexpr Logger kLogger{"workspace"};

// Version 3 adds the parent event, which we ignore but must accept.
constexpr std::uint32_t kManagerVersion = 3;
// Windows by their uuid (`window_with_uuid`, `get_window_by_uuid`) from version 13. KWin 6
// reports every window fetched by number as unmapped and inactive, and crashes when such a
// window closes after its client has gone; Plasma 5.27 offers 16.
constexpr std::uint32_t kPlasmaVersion = 16;
constexpr std::uint32_t kPlasmaUuidVersion = 13;
// An app_id longer than this is no name a keystroke table lists.
constexpr std::size_t kMaxAppIdBytes = 1024;

}  // namespace

// One listed window. Its address is the listener data for the window's proxy, so it must stay put
// and must not be freed before that proxy is destroyed.
struct WaylandWorkspace::Toplevel {
  // Lets a callback, which receives only the Toplevel, reach the list it has to be removed from.
  WaylandWorkspace* workspace;
  // One of the two, by the protocol that reports the window.
  zwlr_foreign_toplevel_handle_v1* handle = nullptr;
  org_kde_plasma_window* plasmaWindow = nullptr;
  // Handed out as WindowRef::id in place of a pointer, so a reference kept after the window closes
  // cannot dangle.
  std::uint64_t id;
  std::string appId;
  bool activated = false;
  // foreign-toplevel's changes arrive in batches ended by `done`; until then they are pending.
  std::string pendingAppId;
  // Keeps its value after a batch ends: a later batch that changes only the app id leaves the
  // activation as last reported.
  bool pendingActivated = false;
};

WaylandWorkspace::WaylandWorkspace(WaylandConnection& connection) : connection_(connection) {
  manager_ = static_cast<zwlr_foreign_toplevel_manager_v1*>(
      connection_.bind(zwlr_foreign_toplevel_manager_v1_interface, kManagerVersion));
  // The Plasma protocol is tried only when this one could not be bound, so at most one of them
  // feeds the list and no window is entered twice.
  if (manager_) {
    listenToForeignToplevels();
  } else {
    // KWin offers its own, to the programs whose desktop entry asks for it.
    plasma_ = static_cast<org_kde_plasma_window_management*>(
        connection_.bind(org_kde_plasma_window_management_interface, kPlasmaVersion));
    if (plasma_) listenToPlasmaWindows();
  }
  if (!manager_ && !plasma_) {
    kLogger.info(
        "The compositor does not report its windows: pasting goes to the window that has "
        "the keyboard once the panel is gone");
    return;
  }
  // Comes after the listeners are attached, so the windows announced at binding are already listed
  // when the constructor returns. Plasma windows get their proxies while this runs, so their app
  // id and state may arrive only with later event handling.
  connection_.roundtrip();
}

WaylandWorkspace::Toplevel& WaylandWorkspace::add() {
  // Each entry is allocated on its own, so growth of the vector moves the pointers but not the
  // entries that the listeners point to.
  auto toplevel = std::make_unique<Toplevel>();
  toplevel->workspace = this;
  // Ids start at 1 and are not reused: a default WindowRef, with id 0, matches no window, and a
  // closed window's id never comes to mean a newer one.
  toplevel->id = nextId_++;
  toplevels_.push_back(std::move(toplevel));
  return *toplevels_.back();
}

// Frees the entry, so the pointer passed in is invalid afterwards. Callers destroy the window's
// proxy first, so no further event can arrive with this address.
void WaylandWorkspace::remove(Toplevel* toplevel) {
  std::erase_if(toplevels_, [toplevel](const auto& t) { return t.get() == toplevel; });
}

void WaylandWorkspace::listenToForeignToplevels() {
  // Static because libwayland keeps the pointer to the listener table instead of copying it; the
  // table must outlive every proxy that uses it.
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
            // The array's size is in bytes: a window both maximized and activated sends two 32-bit
            // values, size 8, count 2.
            const std::size_t count = states->size / sizeof(std::uint32_t);
            // Each event carries the full set of states, so a missing entry means the window is
            // not activated; an empty array gives count 0 and false.
            toplevel->pendingActivated =
                std::find(state, state + count, ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED) !=
                state + count;
          },
      .done =
          [](void* data, zwlr_foreign_toplevel_handle_v1*) {
            auto* toplevel = static_cast<Toplevel*>(data);
            // Copies both values together, so readers see no half-applied batch. If only the state
            // changed, the pending app id still holds the earlier name and is copied again
            // unchanged.
            toplevel->appId = toplevel->pendingAppId;
            toplevel->activated = toplevel->pendingActivated;
          },
      .closed =
          [](void* data, zwlr_foreign_toplevel_handle_v1* handle) {
            auto* toplevel = static_cast<Toplevel*>(data);
            zwlr_foreign_toplevel_handle_v1_destroy(handle);
            // Must be the last use of the entry, which is freed here.
            toplevel->workspace->remove(toplevel);
          },
      .parent = [](void*, zwlr_foreign_toplevel_handle_v1*, zwlr_foreign_toplevel_handle_v1*) {},
  };
  static const zwlr_foreign_toplevel_manager_v1_listener managerListener = {
      .toplevel =
          [](void* data, zwlr_foreign_toplevel_manager_v1*,
             zwlr_foreign_toplevel_handle_v1* handle) {
            Toplevel& toplevel = static_cast<WaylandWorkspace*>(data)->add();
            toplevel.handle = handle;
            // Attached within the announcing callback, because libwayland drops events for a proxy
            // without a listener, and the window's first app id and state follow directly.
            zwlr_foreign_toplevel_handle_v1_add_listener(handle, &handleListener, &toplevel);
          },
      .finished =
          [](void* data, zwlr_foreign_toplevel_manager_v1* manager) {
            auto* self = static_cast<WaylandWorkspace*>(data);
            zwlr_foreign_toplevel_manager_v1_destroy(manager);
            // Keeps the destructor from sending a request on the destroyed manager and makes
            // knowsWindows() false. Windows already listed stay until their own closed events.
            self->manager_ = nullptr;
          },
  };
  zwlr_foreign_toplevel_manager_v1_add_listener(manager_, &managerListener, this);
}

void WaylandWorkspace::listenToPlasmaWindows() {
  // Each change comes whole, no batches: the state's flags, the app id.
  static const org_kde_plasma_window_listener windowListener = {
      .title_changed = [](void*, org_kde_plasma_window*, const char*) {},
      .app_id_changed =
          [](void* data, org_kde_plasma_window*, const char* appId) {
            static_cast<Toplevel*>(data)->appId = std::string(appId).substr(0, kMaxAppIdBytes);
          },
      .state_changed =
          [](void* data, org_kde_plasma_window*, std::uint32_t flags) {
            static_cast<Toplevel*>(data)->activated =
                (flags & ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_ACTIVE) != 0;
          },
      .virtual_desktop_changed = [](void*, org_kde_plasma_window*, std::int32_t) {},
      .themed_icon_name_changed = [](void*, org_kde_plasma_window*, const char*) {},
      .unmapped =
          [](void* data, org_kde_plasma_window* window) {
            auto* toplevel = static_cast<Toplevel*>(data);
            org_kde_plasma_window_destroy(window);
            toplevel->workspace->remove(toplevel);
          },
      .initial_state = [](void*, org_kde_plasma_window*) {},
      .parent_window = [](void*, org_kde_plasma_window*, org_kde_plasma_window*) {},
      .geometry = [](void*, org_kde_plasma_window*, std::int32_t, std::int32_t, std::uint32_t,
                     std::uint32_t) {},
      .icon_changed = [](void*, org_kde_plasma_window*) {},
      .pid_changed = [](void*, org_kde_plasma_window*, std::uint32_t) {},
      .virtual_desktop_entered = [](void*, org_kde_plasma_window*, const char*) {},
      .virtual_desktop_left = [](void*, org_kde_plasma_window*, const char*) {},
      .application_menu = [](void*, org_kde_plasma_window*, const char*, const char*) {},
      .activity_entered = [](void*, org_kde_plasma_window*, const char*) {},
      .activity_left = [](void*, org_kde_plasma_window*, const char*) {},
      .resource_name_changed = [](void*, org_kde_plasma_window*, const char*) {},
  };
  static const org_kde_plasma_window_management_listener managementListener = {
      .show_desktop_changed = [](void*, org_kde_plasma_window_management*, std::uint32_t) {},
      // Announced both ways from version 13: each window is fetched once, by the newer way
      // where there is one.
      .window =
          [](void* data, org_kde_plasma_window_management* management, std::uint32_t id) {
            if (org_kde_plasma_window_management_get_version(management) >= kPlasmaUuidVersion) {
              return;
            }
            Toplevel& toplevel = static_cast<WaylandWorkspace*>(data)->add();
            toplevel.plasmaWindow = org_kde_plasma_window_management_get_window(management, id);
            org_kde_plasma_window_add_listener(toplevel.plasmaWindow, &windowListener, &toplevel);
          },
      .stacking_order_changed = [](void*, org_kde_plasma_window_management*, wl_array*) {},
      .stacking_order_uuid_changed = [](void*, org_kde_plasma_window_management*, const char*) {},
      .window_with_uuid =
          [](void* data, org_kde_plasma_window_management* management, std::uint32_t,
             const char* uuid) {
            Toplevel& toplevel = static_cast<WaylandWorkspace*>(data)->add();
            toplevel.plasmaWindow =
                org_kde_plasma_window_management_get_window_by_uuid(management, uuid);
            org_kde_plasma_window_add_listener(toplevel.plasmaWindow, &windowListener, &toplevel);
          },
  };
  org_kde_plasma_window_management_add_listener(plasma_, &managementListener, this);
}

WaylandWorkspace::~WaylandWorkspace() {
  // The window proxies go before the list is freed, since their listener data points into it. Each
  // entry has just one of the two set.
  for (const auto& toplevel : toplevels_) {
    if (toplevel->handle) zwlr_foreign_toplevel_handle_v1_destroy(toplevel->handle);
    if (toplevel->plasmaWindow) org_kde_plasma_window_destroy(toplevel->plasmaWindow);
  }
  if (manager_) zwlr_foreign_toplevel_manager_v1_stop(manager_);
  if (plasma_) org_kde_plasma_window_management_destroy(plasma_);
  // The connection outlives this object, so the queued requests are sent now instead of waiting
  // for its next use.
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
  // Looked up after the round trip, not before: events dispatched during it may remove the window
  // and free its entry.
  const Toplevel* toplevel = find(window);
  return toplevel && toplevel->activated;
}

void WaylandWorkspace::activate(WindowRef window) {
  Toplevel* toplevel = find(window);
  if (!toplevel) return;
  if (toplevel->plasmaWindow) {
    // The first argument selects which state bits to change, the second gives their new values;
    // naming the active bit in both sets it and leaves the others alone.
    org_kde_plasma_window_set_state(toplevel->plasmaWindow,
                                    ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_ACTIVE,
                                    ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_ACTIVE);
  } else if (connection_.seat()) {
    // The protocol activates a window for a particular seat, so without one nothing is requested.
    zwlr_foreign_toplevel_handle_v1_activate(toplevel->handle, connection_.seat());
  }
  // No reply is awaited, so without the flush the request could sit in the client's buffer.
  connection_.flush();
}

std::vector<std::string> WaylandWorkspace::windowClassNames(WindowRef window) {
  const Toplevel* toplevel = find(window);
  // An unknown window and one that has not reported an app id give the same empty result.
  if (!toplevel || toplevel->appId.empty()) return {};
  return {toplevel->appId};
}

}  // namespace ravelstash
