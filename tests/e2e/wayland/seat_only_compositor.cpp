// rs_seat_only_compositor SOCKET: a Wayland compositor that offers a seat and nothing else, as
// GNOME's does to a program that looks for data-control. Runs until ended by a signal.
#include <wayland-server.h>

#include <csignal>
#include <cstdint>
#include <cstdio>

namespace {

void getPointer(wl_client*, wl_resource* resource, std::uint32_t) {
  wl_resource_post_error(resource, WL_SEAT_ERROR_MISSING_CAPABILITY, "no pointer");
}
void getKeyboard(wl_client*, wl_resource* resource, std::uint32_t) {
  wl_resource_post_error(resource, WL_SEAT_ERROR_MISSING_CAPABILITY, "no keyboard");
}
void getTouch(wl_client*, wl_resource* resource, std::uint32_t) {
  wl_resource_post_error(resource, WL_SEAT_ERROR_MISSING_CAPABILITY, "no touch");
}
void release(wl_client*, wl_resource* resource) { wl_resource_destroy(resource); }

const struct wl_seat_interface kSeat = {getPointer, getKeyboard, getTouch, release};

void bindSeat(wl_client* client, void*, std::uint32_t version, std::uint32_t id) {
  wl_resource* resource = wl_resource_create(client, &wl_seat_interface, version, id);
  if (resource == nullptr) {
    wl_client_post_no_memory(client);
    return;
  }
  wl_resource_set_implementation(resource, &kSeat, nullptr, nullptr);
  wl_seat_send_capabilities(resource, 0);
  if (version >= WL_SEAT_NAME_SINCE_VERSION) wl_seat_send_name(resource, "seat0");
}

int stop(int, void* data) {
  wl_display_terminate(static_cast<wl_display*>(data));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: rs_seat_only_compositor SOCKET\n");
    return 2;
  }
  wl_display* display = wl_display_create();
  if (wl_display_add_socket(display, argv[1]) != 0) {
    std::fprintf(stderr, "rs_seat_only_compositor: cannot listen on %s\n", argv[1]);
    return 1;
  }
  wl_global_create(display, &wl_seat_interface, 7, nullptr, bindSeat);
  wl_event_loop* loop = wl_display_get_event_loop(display);
  wl_event_loop_add_signal(loop, SIGTERM, stop, display);
  wl_event_loop_add_signal(loop, SIGINT, stop, display);
  std::printf("listening\n");
  std::fflush(stdout);
  wl_display_run(display);
  wl_display_destroy_clients(display);
  wl_display_destroy(display);
  return 0;
}
