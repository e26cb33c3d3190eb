// rs_test_compositor: a Wayland server offering only a seat and ext-data-control-v1, for testing
// the clipboard over that protocol where no installed compositor offers it.
//
//   rs_test_compositor --socket PATH [--fake-input]
//
// With --fake-input it also offers KWin's org_kde_kwin_fake_input (version 4) and prints what a
// client asks of it: "authenticate APPLICATION" and "key CODE STATE".
//
// Listens on PATH (absolute; it must not exist yet), prints "ready" once clients can connect,
// and ends on SIGTERM or SIGINT. SIGUSR1 sends `finished` to every data device, as a compositor
// does when the seat goes; those devices get no further events.
//
// Clipboard rules, as the protocol describes them: a new selection cancels the previous source
// and is announced to every device (data_offer, offer for each type, selection); a source that
// goes while selected empties that selection; a source may be set once; a new device is told the
// current selections at once; receive is passed to the owning source as send.
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <wayland-server.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "ext-data-control-v1-server-protocol.h"
#include "fake-input-server-protocol.h"

namespace {

struct Source {
  wl_resource* resource = nullptr;
  std::uint64_t id = 0;
  std::vector<std::string> types;
  bool used = false;
};

struct Device {
  wl_resource* resource = nullptr;
  bool finished = false;
};

// What an offer reads from: the source it was made for, by id, as the source may be gone.
struct Offer {
  std::uint64_t source = 0;
};

struct State {
  wl_display* display = nullptr;
  std::vector<Device*> devices;
  std::unordered_map<std::uint64_t, Source*> sources;
  std::uint64_t nextSource = 1;
  Source* selection = nullptr;
  Source* primary = nullptr;
  bool ending = false;  // the clients are being destroyed: nobody is told of anything
};

State state;

[[noreturn]] void fail(const std::string& message) {
  std::fprintf(stderr, "rs_test_compositor: %s\n", message.c_str());
  std::exit(2);
}

// --- offers

void offerReceive(wl_client*, wl_resource* resource, const char* type, std::int32_t fd) {
  const auto* offer = static_cast<Offer*>(wl_resource_get_user_data(resource));
  const auto found = state.sources.find(offer->source);
  // An offer whose source went reads as empty: the reader sees its pipe end.
  if (found != state.sources.end()) {
    ext_data_control_source_v1_send_send(found->second->resource, type, fd);
  }
  close(fd);
}

void destroyResource(wl_client*, wl_resource* resource) { wl_resource_destroy(resource); }

const struct ext_data_control_offer_v1_interface kOfferImplementation = {
    .receive = offerReceive,
    .destroy = destroyResource,
};

void offerGone(wl_resource* resource) {
  delete static_cast<Offer*>(wl_resource_get_user_data(resource));
}

// Tells `device` of `source` (null: none) as its selection or primary selection.
void announce(Device& device, Source* source, bool primary) {
  wl_resource* offer = nullptr;
  if (source) {
    offer = wl_resource_create(wl_resource_get_client(device.resource),
                               &ext_data_control_offer_v1_interface,
                               wl_resource_get_version(device.resource), 0);
    if (!offer) {
      wl_client_post_no_memory(wl_resource_get_client(device.resource));
      return;
    }
    wl_resource_set_implementation(offer, &kOfferImplementation, new Offer{source->id}, offerGone);
    ext_data_control_device_v1_send_data_offer(device.resource, offer);
    for (const std::string& type : source->types) {
      ext_data_control_offer_v1_send_offer(offer, type.c_str());
    }
  }
  if (primary) {
    ext_data_control_device_v1_send_primary_selection(device.resource, offer);
  } else {
    ext_data_control_device_v1_send_selection(device.resource, offer);
  }
}

void announceToAll(Source* source, bool primary) {
  if (state.ending) return;
  for (Device* device : state.devices) {
    if (!device->finished) announce(*device, source, primary);
  }
}

// --- sources

void sourceOffer(wl_client*, wl_resource* resource, const char* type) {
  auto* source = static_cast<Source*>(wl_resource_get_user_data(resource));
  if (source->used) {
    wl_resource_post_error(resource, EXT_DATA_CONTROL_SOURCE_V1_ERROR_INVALID_OFFER,
                           "offer after the source was set");
    return;
  }
  source->types.emplace_back(type);
}

const struct ext_data_control_source_v1_interface kSourceImplementation = {
    .offer = sourceOffer,
    .destroy = destroyResource,
};

void sourceGone(wl_resource* resource) {
  auto* source = static_cast<Source*>(wl_resource_get_user_data(resource));
  state.sources.erase(source->id);
  if (state.selection == source) {
    state.selection = nullptr;
    announceToAll(nullptr, false);
  }
  if (state.primary == source) {
    state.primary = nullptr;
    announceToAll(nullptr, true);
  }
  delete source;
}

// --- devices

void setSelection(wl_resource* device, wl_resource* sourceResource, bool primary) {
  if (static_cast<Device*>(wl_resource_get_user_data(device))->finished) return;
  Source* source =
      sourceResource ? static_cast<Source*>(wl_resource_get_user_data(sourceResource)) : nullptr;
  if (source && source->used) {
    wl_resource_post_error(device, EXT_DATA_CONTROL_DEVICE_V1_ERROR_USED_SOURCE,
                           "the source was already used");
    return;
  }
  if (source) source->used = true;
  Source*& slot = primary ? state.primary : state.selection;
  if (slot && slot != source) ext_data_control_source_v1_send_cancelled(slot->resource);
  slot = source;
  announceToAll(source, primary);
}

const struct ext_data_control_device_v1_interface kDeviceImplementation = {
    .set_selection = [](wl_client*, wl_resource* device,
                        wl_resource* source) { setSelection(device, source, false); },
    .destroy = destroyResource,
    .set_primary_selection = [](wl_client*, wl_resource* device,
                                wl_resource* source) { setSelection(device, source, true); },
};

void deviceGone(wl_resource* resource) {
  auto* device = static_cast<Device*>(wl_resource_get_user_data(resource));
  std::erase(state.devices, device);
  delete device;
}

// --- the manager

void createSource(wl_client* client, wl_resource* manager, std::uint32_t id) {
  wl_resource* resource = wl_resource_create(client, &ext_data_control_source_v1_interface,
                                             wl_resource_get_version(manager), id);
  if (!resource) {
    wl_client_post_no_memory(client);
    return;
  }
  auto* source = new Source{resource, state.nextSource++, {}, false};
  state.sources.emplace(source->id, source);
  wl_resource_set_implementation(resource, &kSourceImplementation, source, sourceGone);
}

void getDevice(wl_client* client, wl_resource* manager, std::uint32_t id, wl_resource*) {
  wl_resource* resource = wl_resource_create(client, &ext_data_control_device_v1_interface,
                                             wl_resource_get_version(manager), id);
  if (!resource) {
    wl_client_post_no_memory(client);
    return;
  }
  auto* device = new Device{resource, false};
  wl_resource_set_implementation(resource, &kDeviceImplementation, device, deviceGone);
  state.devices.push_back(device);
  announce(*device, state.selection, false);
  announce(*device, state.primary, true);
}

const struct ext_data_control_manager_v1_interface kManagerImplementation = {
    .create_data_source = createSource,
    .get_data_device = getDevice,
    .destroy = destroyResource,
};

void bindManager(wl_client* client, void*, std::uint32_t version, std::uint32_t id) {
  wl_resource* resource =
      wl_resource_create(client, &ext_data_control_manager_v1_interface, version, id);
  if (!resource) {
    wl_client_post_no_memory(client);
    return;
  }
  wl_resource_set_implementation(resource, &kManagerImplementation, nullptr, nullptr);
}

// --- the seat: present, with no capabilities; what a client asks of it is inert.

const struct wl_pointer_interface kPointerImplementation = {
    .set_cursor = [](wl_client*, wl_resource*, std::uint32_t, wl_resource*, std::int32_t,
                     std::int32_t) {},
    .release = destroyResource,
};
const struct wl_keyboard_interface kKeyboardImplementation = {.release = destroyResource};
const struct wl_touch_interface kTouchImplementation = {.release = destroyResource};

template <typename Implementation>
void createInert(wl_client* client, wl_resource* seat, const wl_interface& interface,
                 const Implementation& implementation, std::uint32_t id) {
  wl_resource* resource = wl_resource_create(client, &interface, wl_resource_get_version(seat), id);
  if (!resource) {
    wl_client_post_no_memory(client);
    return;
  }
  wl_resource_set_implementation(resource, &implementation, nullptr, nullptr);
}

const struct wl_seat_interface kSeatImplementation = {
    .get_pointer =
        [](wl_client* client, wl_resource* seat, std::uint32_t id) {
          createInert(client, seat, wl_pointer_interface, kPointerImplementation, id);
        },
    .get_keyboard =
        [](wl_client* client, wl_resource* seat, std::uint32_t id) {
          createInert(client, seat, wl_keyboard_interface, kKeyboardImplementation, id);
        },
    .get_touch =
        [](wl_client* client, wl_resource* seat, std::uint32_t id) {
          createInert(client, seat, wl_touch_interface, kTouchImplementation, id);
        },
    .release = destroyResource,
};

// Version 5: what clients bind at most (release is its only request beyond version 1).
constexpr int kSeatVersion = 5;

void bindSeat(wl_client* client, void*, std::uint32_t version, std::uint32_t id) {
  wl_resource* resource = wl_resource_create(client, &wl_seat_interface, version, id);
  if (!resource) {
    wl_client_post_no_memory(client);
    return;
  }
  wl_resource_set_implementation(resource, &kSeatImplementation, nullptr, nullptr);
  wl_seat_send_capabilities(resource, 0);
  if (version >= WL_SEAT_NAME_SINCE_VERSION) wl_seat_send_name(resource, "seat0");
}

int finishDevices(int, void*) {
  for (Device* device : state.devices) {
    if (device->finished) continue;
    device->finished = true;
    ext_data_control_device_v1_send_finished(device->resource);
  }
  return 0;
}

int terminate(int, void*) {
  wl_display_terminate(state.display);
  return 0;
}

int listenOn(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.empty() || path.front() != '/' || path.size() >= sizeof address.sun_path) {
    fail("--socket needs an absolute path shorter than " + std::to_string(sizeof address.sun_path));
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(fd, 128) != 0) {
    fail("cannot listen on " + path + ": " + std::strerror(errno));
  }
  return fd;
}

}  // namespace

// --- KWin's fake input: what clients type is printed, nothing else is done with it.

constexpr int kFakeInputVersion = 4;

void printLine(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

struct org_kde_kwin_fake_input_interface fakeInputImplementation() {
  struct org_kde_kwin_fake_input_interface implementation {};
  implementation.authenticate = [](wl_client*, wl_resource*, const char* application, const char*) {
    printLine(std::string("authenticate ") + application);
  };
  implementation.keyboard_key = [](wl_client*, wl_resource*, std::uint32_t key,
                                   std::uint32_t state) {
    printLine("key " + std::to_string(key) + " " + std::to_string(state));
  };
  return implementation;
}

void bindFakeInput(wl_client* client, void*, std::uint32_t version, std::uint32_t id) {
  static const struct org_kde_kwin_fake_input_interface implementation = fakeInputImplementation();
  wl_resource* resource =
      wl_resource_create(client, &org_kde_kwin_fake_input_interface, static_cast<int>(version), id);
  if (!resource) return wl_client_post_no_memory(client);
  wl_resource_set_implementation(resource, &implementation, nullptr, nullptr);
}

int main(int argc, char** argv) {
  std::string path;
  bool fakeInput = false;
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    if (flag == "--socket" && i + 1 < argc) {
      path = argv[++i];
    } else if (flag == "--fake-input") {
      fakeInput = true;
    } else {
      fail("usage: rs_test_compositor --socket PATH [--fake-input]");
    }
  }
  if (path.empty()) fail("usage: rs_test_compositor --socket PATH");
  // Clients that vanish mid-write must not end the compositor.
  signal(SIGPIPE, SIG_IGN);

  state.display = wl_display_create();
  if (!state.display) fail("cannot create the display");
  wl_event_loop* loop = wl_display_get_event_loop(state.display);
  // The signals are taken through the event loop, which blocks them for the process.
  wl_event_loop_add_signal(loop, SIGTERM, terminate, nullptr);
  wl_event_loop_add_signal(loop, SIGINT, terminate, nullptr);
  wl_event_loop_add_signal(loop, SIGUSR1, finishDevices, nullptr);
  if (!wl_global_create(state.display, &wl_seat_interface, kSeatVersion, nullptr, bindSeat) ||
      !wl_global_create(state.display, &ext_data_control_manager_v1_interface, 1, nullptr,
                        bindManager)) {
    fail("cannot create the globals");
  }
  if (fakeInput && !wl_global_create(state.display, &org_kde_kwin_fake_input_interface,
                                     kFakeInputVersion, nullptr, bindFakeInput)) {
    fail("cannot create the fake input global");
  }
  if (wl_display_add_socket_fd(state.display, listenOn(path)) != 0) {
    fail("cannot serve on " + path);
  }

  std::printf("ready\n");
  std::fflush(stdout);
  wl_display_run(state.display);

  state.ending = true;
  wl_display_destroy_clients(state.display);
  wl_display_destroy(state.display);
  unlink(path.c_str());
  return 0;
}
