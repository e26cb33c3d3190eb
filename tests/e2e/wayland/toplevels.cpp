// rs_wayland_toplevels: the compositor's windows as wlr-foreign-toplevel-management lists them,
// one a line, "ACTIVE APP_ID TITLE" (ACTIVE 1 or 0), for the tests' eyes where the compositor
// has no IPC of its own (labwc). Exit status 2 without the protocol.
#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "wlr-foreign-toplevel-management-unstable-v1-client-protocol.h"

namespace {

// Connects to the compositor as a Wayland client, takes one snapshot of its open windows and
// prints it. Data flows through nested listeners: the registry callback binds the manager, the
// manager's callback makes a record for each window handle, and the handle's callbacks fill that
// record in. The callbacks run only inside the round trips in main, on one thread, so the shared
// State needs no lock. It must outlive the last round trip, since the listeners hold raw pointers
// into it.
struct Toplevel {
  std::string appId, title;
  bool active = false, closed = false;
};

struct State {
  zwlr_foreign_toplevel_manager_v1* manager = nullptr;
  // Held by pointer because each handle's listener keeps its record's address, which must stay
  // valid when the vector grows.
  std::vector<std::unique_ptr<Toplevel>> toplevels;
};

void onTitle(void* data, zwlr_foreign_toplevel_handle_v1*, const char* title) {
  static_cast<Toplevel*>(data)->title = title;
}
void onAppId(void* data, zwlr_foreign_toplevel_handle_v1*, const char* appId) {
  static_cast<Toplevel*>(data)->appId = appId;
}
void onState(void* data, zwlr_foreign_toplevel_handle_v1*, wl_array* states) {
  auto* toplevel = static_cast<Toplevel*>(data);
  // Each event carries the full set of states, so a window that lost activation is known only by
  // the value's absence from the array.
  toplevel->active = false;
  const auto* begin = static_cast<const std::uint32_t*>(states->data);
  // The array's size is in bytes: 8 bytes hold two states.
  for (std::size_t i = 0; i < states->size / sizeof(std::uint32_t); ++i) {
    if (begin[i] == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED) toplevel->active = true;
  }
}
void onClosed(void* data, zwlr_foreign_toplevel_handle_v1*) {
  static_cast<Toplevel*>(data)->closed = true;
}
void ignoreOutput(void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {}
void ignoreDone(void*, zwlr_foreign_toplevel_handle_v1*) {}
void ignoreParent(void*, zwlr_foreign_toplevel_handle_v1*, zwlr_foreign_toplevel_handle_v1*) {}

// The order is the protocol's event order; ignoreOutput stands twice, for entering and for leaving
// an output.
const zwlr_foreign_toplevel_handle_v1_listener kHandleListener = {
    onTitle, onAppId, ignoreOutput, ignoreOutput, onState, ignoreDone, onClosed, ignoreParent};

void onToplevel(void* data, zwlr_foreign_toplevel_manager_v1*,
                zwlr_foreign_toplevel_handle_v1* handle) {
  auto& state = *static_cast<State*>(data);
  state.toplevels.push_back(std::make_unique<Toplevel>());
  // Attached before this callback returns, so that the handle's first events, dispatched after it,
  // find a listener.
  zwlr_foreign_toplevel_handle_v1_add_listener(handle, &kHandleListener,
                                               state.toplevels.back().get());
}
void onFinished(void*, zwlr_foreign_toplevel_manager_v1*) {}
const zwlr_foreign_toplevel_manager_v1_listener kManagerListener = {onToplevel, onFinished};

void onGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
              std::uint32_t) {
  auto& state = *static_cast<State*>(data);
  if (std::strcmp(interface, zwlr_foreign_toplevel_manager_v1_interface.name) == 0) {
    state.manager = static_cast<zwlr_foreign_toplevel_manager_v1*>(
        wl_registry_bind(registry, name, &zwlr_foreign_toplevel_manager_v1_interface, 1));
    zwlr_foreign_toplevel_manager_v1_add_listener(state.manager, &kManagerListener, &state);
  }
}
void onGlobalRemove(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener kRegistryListener = {onGlobal, onGlobalRemove};

}  // namespace

int main() {
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "rs_wayland_toplevels: no Wayland display\n");
    return 1;
  }
  State state;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kRegistryListener, &state);
  // Waits until the registry's globals have been announced; a manager still null after this means
  // the protocol is not offered.
  wl_display_roundtrip(display);
  if (state.manager == nullptr) {
    std::fprintf(stderr, "rs_wayland_toplevels: no wlr-foreign-toplevel-management\n");
    return 2;
  }
  // The toplevels, then each one's title, app_id and state.
  wl_display_roundtrip(display);
  wl_display_roundtrip(display);
  for (const auto& toplevel : state.toplevels) {
    if (toplevel->closed) continue;
    std::printf("%d %s %s\n", toplevel->active ? 1 : 0, toplevel->appId.c_str(),
                toplevel->title.c_str());
  }
  wl_display_disconnect(display);
  return 0;
}
