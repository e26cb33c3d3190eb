/*
 * Opens a connection to the compositor, keeps a table of the globals it announces and binds
 * objects from that table. `open` needs two roundtrips: the first fills the table, the second
 * brings the capabilities of the seat bound from it. Later events come in through `processEvents`
 * and `roundtrip`, which both finish with `checkBroken`; once that has set `lost_`, both return at
 * once.
 */
#include "platform/wayland/wayland_connection.h"

#include <poll.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/log.h"

namespace ravelstash {
namespace {

constexpr Logger kLogger{"wayland"};

// The seat's messages we rely on (capabilities) are in every version.
constexpr std::uint32_t kSeatVersion = 5;

}  // namespace

std::unique_ptr<WaylandConnection> WaylandConnection::open(const std::string& displayName) {
  wl_display* display = wl_display_connect(displayName.empty() ? nullptr : displayName.c_str());
  if (!display) {
    const char* name = displayName.empty() ? std::getenv("WAYLAND_DISPLAY") : displayName.c_str();
    kLogger.info("Cannot connect to the Wayland compositor " + std::string(name ? name : "") +
                 ": " + std::strerror(errno));
    return nullptr;
  }
  std::unique_ptr<WaylandConnection> connection(new WaylandConnection(display));
  // Static because libwayland keeps the pointer to a listener and not a copy of it.
  static const wl_registry_listener registryListener = {
      .global =
          [](void* data, wl_registry*, std::uint32_t name, const char* interface,
             std::uint32_t version) {
            auto& globals = static_cast<WaylandConnection*>(data)->globals_;
            // A second global of the same interface, such as another seat, does not replace the
            // first.
            globals.try_emplace(interface, Global{name, version});
          },
      .global_remove = [](void*, wl_registry*, std::uint32_t) {},
  };
  connection->registry_ = wl_display_get_registry(display);
  // The raw pointer stays valid when the unique_ptr is returned, since the object itself does not
  // move.
  wl_registry_add_listener(connection->registry_, &registryListener, connection.get());
  if (wl_display_roundtrip(display) < 0) {
    kLogger.error("The Wayland compositor did not answer");
    return nullptr;
  }
  connection->seat_ = static_cast<wl_seat*>(connection->bind(wl_seat_interface, kSeatVersion));
  if (connection->seat_) {
    static const wl_seat_listener seatListener = {
        .capabilities =
            [](void* data, wl_seat*, std::uint32_t capabilities) {
              auto* self = static_cast<WaylandConnection*>(data);
              self->seatCapabilities_ = capabilities;
              // Still unset while `open` runs, so the first announcement is only stored, for
              // `seatCapabilities()` to return.
              if (self->onSeatCapabilities) self->onSeatCapabilities(capabilities);
            },
        .name = [](void*, wl_seat*, const char*) {},
    };
    wl_seat_add_listener(connection->seat_, &seatListener, connection.get());
    if (wl_display_roundtrip(display) < 0) return nullptr;
  }
  return connection;
}

WaylandConnection::WaylandConnection(wl_display* display) : display_(display) {}

WaylandConnection::~WaylandConnection() {
  // Proxies go before the display they belong to. The same holds for whatever callers made through
  // `bind`: it must be destroyed before this object.
  if (seat_) wl_seat_destroy(seat_);
  if (registry_) wl_registry_destroy(registry_);
  wl_display_disconnect(display_);
}

std::optional<WaylandConnection::Global> WaylandConnection::global(
    std::string_view interface) const {
  const auto found = globals_.find(std::string(interface));
  if (found == globals_.end()) return std::nullopt;
  return found->second;
}

void* WaylandConnection::bind(const wl_interface& interface, std::uint32_t maxVersion) {
  const auto offered = global(interface.name);
  if (!offered) return nullptr;
  // Asking for a version above the offered one is a protocol error, which ends the connection. A
  // seat offered at 9 is bound at 5, one offered at 3 at 3.
  return wl_registry_bind(registry_, offered->name, &interface,
                          std::min(offered->version, maxVersion));
}

int WaylandConnection::fileDescriptor() const { return wl_display_get_fd(display_); }

void WaylandConnection::processEvents() {
  if (lost_) return;
  while (wl_display_prepare_read(display_) != 0) wl_display_dispatch_pending(display_);
  wl_display_flush(display_);
  pollfd descriptor{wl_display_get_fd(display_), POLLIN, 0};
  // The zero timeout keeps this from blocking. Having prepared a read, the thread must either read
  // or cancel, or other threads reading from the display would wait for it.
  if (poll(&descriptor, 1, 0) > 0) {
    wl_display_read_events(display_);
  } else {
    wl_display_cancel_read(display_);
  }
  wl_display_dispatch_pending(display_);
  // Sends the requests that the handlers just dispatched may have queued.
  wl_display_flush(display_);
  checkBroken();
}

bool WaylandConnection::roundtrip() {
  if (lost_) return false;
  const bool answered = wl_display_roundtrip(display_) >= 0;
  checkBroken();
  return answered;
}

void WaylandConnection::flush() { wl_display_flush(display_); }

// Asks the display as well, so a failure shows here even before `checkBroken` has noticed it.
bool WaylandConnection::broken() const { return lost_ || wl_display_get_error(display_) != 0; }

void WaylandConnection::checkBroken() {
  const int error = wl_display_get_error(display_);
  if (lost_ || error == 0) return;
  // Set before `onLost` runs, so a callback that calls `processEvents` or `roundtrip` gets an
  // immediate return and `onLost` is not called twice.
  lost_ = true;
  // Only for EPROTO does libwayland hold the failing interface and code; other errors are plain
  // errno values.
  if (error == EPROTO) {
    const wl_interface* interface = nullptr;
    std::uint32_t id = 0;
    const std::uint32_t code = wl_display_get_protocol_error(display_, &interface, &id);
    kLogger.error(std::string("The Wayland compositor reported a protocol error ") +
                  std::to_string(code) + " on " + (interface ? interface->name : "?"));
  } else {
    kLogger.error(std::string("The connection to the Wayland compositor broke: ") +
                  std::strerror(error));
  }
  if (onLost) onLost();
}

}  // namespace ravelstash
