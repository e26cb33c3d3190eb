// rs_seat_only_compositor SOCKET [lying-keymap]: a Wayland compositor that offers a seat and a
// window shell and nothing else, as GNOME's does to a program that looks for data-control (Qt 6.8
// and later start on no compositor without a shell, and its windows are never made here); with
// lying-keymap the seat has a keyboard whose keymap file is shorter than the size it is announced
// with, as a broken compositor might send. Runs until ended by a signal.
#include <sys/mman.h>
#include <sys/prctl.h>
#include <unistd.h>
#include <wayland-server.h>

#include "xdg-shell-server-protocol.h"

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

void getPointer(wl_client*, wl_resource* resource, std::uint32_t) {
  wl_resource_post_error(resource, WL_SEAT_ERROR_MISSING_CAPABILITY, "no pointer");
}
bool lyingKeymap = false;

void releaseKeyboard(wl_client*, wl_resource* resource) { wl_resource_destroy(resource); }
const struct wl_keyboard_interface kKeyboard = {releaseKeyboard};

void getKeyboard(wl_client* client, wl_resource* resource, std::uint32_t id) {
  if (!lyingKeymap) {
    wl_resource_post_error(resource, WL_SEAT_ERROR_MISSING_CAPABILITY, "no keyboard");
    return;
  }
  wl_resource* keyboard =
      wl_resource_create(client, &wl_keyboard_interface, wl_resource_get_version(resource), id);
  if (keyboard == nullptr) {
    wl_client_post_no_memory(client);
    return;
  }
  wl_resource_set_implementation(keyboard, &kKeyboard, nullptr, nullptr);
  // A page of text without its terminating NUL in the file, sixteen pages announced: a client
  // that believes the size reads past the end of the file.
  const int fd = memfd_create("keymap", MFD_CLOEXEC);
  const std::string text(4096, 'x');
  if (fd < 0 || write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
    wl_client_post_no_memory(client);
    return;
  }
  wl_keyboard_send_keymap(keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, 16 * 4096);
  close(fd);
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
  wl_seat_send_capabilities(resource, lyingKeymap ? WL_SEAT_CAPABILITY_KEYBOARD : 0);
  if (version >= WL_SEAT_NAME_SINCE_VERSION) wl_seat_send_name(resource, "seat0");
}

// Binding the shell is all a program that refuses to run here does; windows are not offered.
void destroyShell(wl_client*, wl_resource* resource) { wl_resource_destroy(resource); }
void refuseWindows(wl_client*, wl_resource* resource, std::uint32_t) {
  wl_resource_post_error(resource, XDG_WM_BASE_ERROR_ROLE, "this compositor makes no windows");
}
void refuseSurface(wl_client* client, wl_resource* resource, std::uint32_t id, wl_resource*) {
  refuseWindows(client, resource, id);
}
void pong(wl_client*, wl_resource*, std::uint32_t) {}
const struct xdg_wm_base_interface kShell = {destroyShell, refuseWindows, refuseSurface, pong};

void bindShell(wl_client* client, void*, std::uint32_t version, std::uint32_t id) {
  wl_resource* resource = wl_resource_create(client, &xdg_wm_base_interface, version, id);
  if (resource == nullptr) {
    wl_client_post_no_memory(client);
    return;
  }
  wl_resource_set_implementation(resource, &kShell, nullptr, nullptr);
}

int stop(int, void* data) {
  wl_display_terminate(static_cast<wl_display*>(data));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3 || (argc == 3 && std::strcmp(argv[2], "lying-keymap") != 0)) {
    std::fprintf(stderr, "usage: rs_seat_only_compositor SOCKET [lying-keymap]\n");
    return 2;
  }
  lyingKeymap = argc == 3;
  // A test that crashes must not leave its compositor behind, holding its output open.
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  wl_display* display = wl_display_create();
  if (wl_display_add_socket(display, argv[1]) != 0) {
    std::fprintf(stderr, "rs_seat_only_compositor: cannot listen on %s\n", argv[1]);
    return 1;
  }
  wl_global_create(display, &wl_seat_interface, 7, nullptr, bindSeat);
  wl_global_create(display, &xdg_wm_base_interface, 1, nullptr, bindShell);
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
