// rs_wayland_owner TYPE=FILE...: puts one copy offering every TYPE with its FILE's bytes on the
// clipboard through wlr-data-control, as a program that offers several types at once does
// (wl-copy offers one), says "owning" once the compositor has it, and serves it until another
// copy replaces it.
#include <fcntl.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <string>

#include "wlr-data-control-unstable-v1-client-protocol.h"

namespace {

wl_seat* seat = nullptr;
zwlr_data_control_manager_v1* manager = nullptr;
std::map<std::string, std::string> contents;
bool cancelled = false;

void global(void*, wl_registry* registry, std::uint32_t name, const char* interface,
            std::uint32_t) {
  if (std::strcmp(interface, wl_seat_interface.name) == 0 && seat == nullptr) {
    seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  } else if (std::strcmp(interface, zwlr_data_control_manager_v1_interface.name) == 0) {
    manager = static_cast<zwlr_data_control_manager_v1*>(
        wl_registry_bind(registry, name, &zwlr_data_control_manager_v1_interface, 1));
  }
}

void globalRemove(void*, wl_registry*, std::uint32_t) {}

void send(void*, zwlr_data_control_source_v1*, const char* type, int fd) {
  const auto found = contents.find(type);
  if (found != contents.end()) {
    const std::string& bytes = found->second;
    // Blocking writes are fine here: the tests read everything they ask for.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    for (std::size_t done = 0; done < bytes.size();) {
      const ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
      if (written <= 0) break;
      done += static_cast<std::size_t>(written);
    }
  }
  close(fd);
}

void cancel(void*, zwlr_data_control_source_v1*) { cancelled = true; }

// Device events are not needed: the offers of others are none of this program's business.
void dataOffer(void*, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer) {
  zwlr_data_control_offer_v1_destroy(offer);
}
void selection(void*, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1*) {}
void finished(void*, zwlr_data_control_device_v1*) {}
void primarySelection(void*, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1*) {}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    const auto equals = argument.rfind('=');  // types may hold '=' (charset=utf-8)
    std::ifstream file(argument.substr(equals + 1), std::ios::binary);
    if (equals == std::string::npos || !file) {
      std::fprintf(stderr, "rs_wayland_owner: expected TYPE=FILE, got %s\n", argv[i]);
      return 2;
    }
    contents[argument.substr(0, equals)] = {std::istreambuf_iterator<char>(file), {}};
  }
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) return 1;
  static const wl_registry_listener registryListener{global, globalRemove};
  wl_registry_add_listener(wl_display_get_registry(display), &registryListener, nullptr);
  wl_display_roundtrip(display);
  if (seat == nullptr || manager == nullptr) {
    std::fprintf(stderr, "rs_wayland_owner: the compositor offers no wlr-data-control\n");
    return 1;
  }
  zwlr_data_control_device_v1* device = zwlr_data_control_manager_v1_get_data_device(manager, seat);
  static const zwlr_data_control_device_v1_listener deviceListener{dataOffer, selection, finished,
                                                                   primarySelection};
  zwlr_data_control_device_v1_add_listener(device, &deviceListener, nullptr);
  zwlr_data_control_source_v1* source = zwlr_data_control_manager_v1_create_data_source(manager);
  static const zwlr_data_control_source_v1_listener sourceListener{send, cancel};
  zwlr_data_control_source_v1_add_listener(source, &sourceListener, nullptr);
  // In the order given, as an application lists its preferred type first.
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    zwlr_data_control_source_v1_offer(source, argument.substr(0, argument.rfind('=')).c_str());
  }
  zwlr_data_control_device_v1_set_selection(device, source);
  wl_display_roundtrip(display);
  std::cout << "owning" << std::endl;
  while (!cancelled && wl_display_dispatch(display) >= 0) {
  }
  zwlr_data_control_source_v1_destroy(source);
  zwlr_data_control_device_v1_destroy(device);
  wl_display_disconnect(display);
  return 0;
}
