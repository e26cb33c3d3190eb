// X11Connection: the clipboard's own xcb connection, its atoms, its hidden window and event pump.
#pragma once

#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/x11/xcb_window.h"

namespace ravelstash {

class X11EventHandler;

class X11Connection {
 public:
  using Clock = std::chrono::steady_clock;

  // Atoms every part of the clipboard uses, interned once at start.
  struct Atoms {
    xcb_atom_t clipboard = XCB_ATOM_NONE;
    xcb_atom_t targets = XCB_ATOM_NONE;
    xcb_atom_t multiple = XCB_ATOM_NONE;
    xcb_atom_t timestamp = XCB_ATOM_NONE;
    xcb_atom_t saveTargets = XCB_ATOM_NONE;
    xcb_atom_t deleteTarget = XCB_ATOM_NONE;
    xcb_atom_t insertSelection = XCB_ATOM_NONE;
    xcb_atom_t insertProperty = XCB_ATOM_NONE;
    xcb_atom_t incr = XCB_ATOM_NONE;
    xcb_atom_t atomPair = XCB_ATOM_NONE;
    // Our window's property whose zero-length append yields a server timestamp.
    xcb_atom_t timestampProbe = XCB_ATOM_NONE;

    // Targets of the selection protocol itself rather than forms of the content.
    bool isProtocolTarget(xcb_atom_t target) const {
      return target == targets || target == multiple || target == timestamp ||
             target == saveTargets || target == deleteTarget || target == insertSelection ||
             target == insertProperty || target == incr;
    }
  };

  // Connects to `displayName` (empty: $DISPLAY); null when there is no usable display.
  static std::unique_ptr<X11Connection> open(const std::string& displayName);

  xcb_connection_t* get() const { return connection_.get(); }
  // A hidden InputOnly window of our own: requestor of our reads, owner of our writes.
  xcb_window_t window() const { return window_.id(); }
  const Atoms& atoms() const { return atoms_; }
  int fileDescriptor() const { return xcb_get_file_descriptor(connection_.get()); }
  // True once the server connection is lost; every wait then ends at once.
  bool failed() const { return xcb_connection_has_error(connection_.get()) != 0; }
  // The largest ChangeProperty payload one request can carry.
  std::uint32_t maxPropertyBytes() const { return maxPropertyBytes_; }

  // The atom named `name`, interned on first use.
  xcb_atom_t atom(std::string_view name);
  // Atoms of `names`, in one batch of round trips.
  std::vector<xcb_atom_t> atoms(std::span<const std::string> names);
  // Names of `atoms`, in one batch of round trips; absent for atoms the server does not know.
  std::vector<std::optional<std::string>> atomNames(std::span<const xcb_atom_t> atoms);

  // Handlers see every event; registered for as long as they live.
  void addHandler(X11EventHandler& handler);
  void removeHandler(X11EventHandler& handler);

  // Hands every pending event to the handlers without blocking, then sends what they queued;
  // whether there was any.
  bool processEvents();
  // Processes events until `done` holds or `deadline` passes; whether `done` held. A readable
  // wake descriptor (see below) also has `done` looked at.
  bool waitUntil(const std::function<bool()>& done, Clock::time_point deadline);
  // A descriptor that another thread makes readable to end this connection's waits early; -1
  // for none.
  void setWakeDescriptor(int descriptor) { wakeDescriptor_ = descriptor; }
  // A round trip: every event the server sent before it is in our queue afterwards.
  void sync();
  // Tells `requestor` the outcome of its conversion of `selection` to `target`: the property
  // holding the result, or None for a refusal.
  void sendSelectionNotify(xcb_window_t requestor, xcb_atom_t selection, xcb_atom_t target,
                           xcb_atom_t property, xcb_timestamp_t time);
  // The server's time now, for requests that must not say CurrentTime (selection ownership);
  // absent when the server does not answer within `timeout`.
  std::optional<xcb_timestamp_t> serverTime(Clock::duration timeout);
  void flush() { xcb_flush(connection_.get()); }

 private:
  struct Disconnect {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
  };

  explicit X11Connection(xcb_connection_t* connection);
  bool initialise();
  void remember(xcb_atom_t atom, std::string name);

  std::unique_ptr<xcb_connection_t, Disconnect> connection_;
  XcbWindow window_;  // declared after the connection: destroyed before it
  Atoms atoms_;
  std::uint32_t maxPropertyBytes_ = 0;
  std::unordered_map<std::string, xcb_atom_t> atomsByName_;
  std::unordered_map<xcb_atom_t, std::string> namesByAtom_;
  std::vector<X11EventHandler*> handlers_;
  int wakeDescriptor_ = -1;
  std::optional<xcb_timestamp_t> probedTime_;
};

}  // namespace ravelstash
