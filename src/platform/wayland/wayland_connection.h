// WaylandConnection: a connection of the program's own to the Wayland compositor, beside Qt's,
// with the globals it offers and the seat.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

struct wl_display;
struct wl_registry;
struct wl_seat;
struct wl_interface;

namespace ravelstash {

// Driven by the program's event loop: watch `fileDescriptor()` for reading and call
// `processEvents()` whenever it is readable. Requests may be sent from any thread; events are
// dispatched on the thread that calls `processEvents` and `roundtrip`.
class WaylandConnection {
 public:
  struct Global {
    std::uint32_t name = 0;
    std::uint32_t version = 0;
  };

  // Connects to `displayName` (empty: $WAYLAND_DISPLAY, or the inherited $WAYLAND_SOCKET) and
  // reads the globals and the first seat's capabilities. Null when there is no compositor; the
  // reason is logged.
  static std::unique_ptr<WaylandConnection> open(const std::string& displayName);
  ~WaylandConnection();
  WaylandConnection(const WaylandConnection&) = delete;
  WaylandConnection& operator=(const WaylandConnection&) = delete;

  wl_display* display() const { return display_; }
  // The global that implements `interface`, as first announced; absent when none is offered.
  std::optional<Global> global(std::string_view interface) const;
  // Binds that global at the lower of its version and `maxVersion`; null when it is not offered.
  void* bind(const wl_interface& interface, std::uint32_t maxVersion);
  // The first seat, bound at open; null when the compositor has none.
  wl_seat* seat() const { return seat_; }
  // The seat's wl_seat capability bits as last announced.
  std::uint32_t seatCapabilities() const { return seatCapabilities_; }
  // Called from the event handling when the seat announces its capabilities anew, as when a
  // keyboard is plugged in or out.
  std::function<void(std::uint32_t)> onSeatCapabilities;

  int fileDescriptor() const;
  // Reads and dispatches whatever has arrived, without blocking, and sends what is queued.
  void processEvents();
  // Sends what is queued and dispatches every event up to the compositor's answer; false once
  // the connection is broken.
  bool roundtrip();
  // Sends what other threads queued; safe from any thread.
  void flush();
  // True once the compositor closed the connection or reported a protocol error.
  bool broken() const;
  // Called once, from the event handling, when the connection breaks.
  std::function<void()> onLost;

 private:
  explicit WaylandConnection(wl_display* display);
  void checkBroken();

  wl_display* display_;
  wl_registry* registry_ = nullptr;
  wl_seat* seat_ = nullptr;
  std::uint32_t seatCapabilities_ = 0;
  std::unordered_map<std::string, Global> globals_;
  bool lost_ = false;
};

}  // namespace ravelstash
