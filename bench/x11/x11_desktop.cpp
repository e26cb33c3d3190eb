/*
 * Brings up a private X server, then a window manager and a tray on it, and finishes construction
 * only once both have left their mark there: a root window property for openbox, a selection owner
 * for trayer. Members are destroyed in reverse order, so both programs go before the server they
 * use.
 */
#include "x11_desktop.h"

#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "program/program_rig.h"
#include "x_connection.h"

namespace ravelstash::bench {
namespace {

using namespace std::chrono_literals;

xcb_window_t selectionOwner(xcb_connection_t* c, xcb_atom_t selection) {
  auto* reply = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
  const xcb_window_t owner = reply ? reply->owner : xcb_window_t{XCB_WINDOW_NONE};
  std::free(reply);
  return owner;
}

// Polls `done` every few milliseconds until it holds; whether it did within `timeout`.
bool pollUntil(const std::function<bool()>& done, Clock::duration timeout) {
  const auto deadline = Clock::now() + timeout;
  // The condition is tested before the deadline, so it runs at least once, even with a zero
  // timeout.
  while (!done()) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

}  // namespace

X11Desktop::X11Desktop() {
  // Set before the children start, because they find the server through the environment they
  // inherit.
  setenv("DISPLAY", server_.display().c_str(), 1);
  XConnection x(server_.display());
  wm_.emplace(std::vector<std::string>{"openbox", "--sm-disable"}, true);
  const xcb_atom_t check = atom(x.c, "_NET_SUPPORTING_WM_CHECK");
  if (!pollUntil([&] { return !property(x.c, x.root, check).empty(); }, kStartWait))
    throw std::runtime_error("openbox did not start");
  tray_.emplace(std::vector<std::string>{"trayer", "--edge", "top", "--align", "right"}, true);
  const xcb_atom_t trayS0 = atom(x.c, "_NET_SYSTEM_TRAY_S0");
  if (!pollUntil([&] { return selectionOwner(x.c, trayS0) != XCB_WINDOW_NONE; }, kStartWait))
    throw std::runtime_error("trayer did not start");
}

}  // namespace ravelstash::bench
