// XConnection: one connection to the benchmark's X server, and the lookups the X11 figures make
// on it.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace ravelstash::bench {

class XConnection {
 public:
  // Throws when the server does not answer.
  explicit XConnection(const std::string& display);
  ~XConnection() { xcb_disconnect(c); }
  XConnection(const XConnection&) = delete;
  XConnection& operator=(const XConnection&) = delete;

  // An input-only window on the root, reporting `eventMask`.
  xcb_window_t createWindow(std::uint32_t eventMask);

  xcb_connection_t* c;
  xcb_window_t root;
};

xcb_atom_t atom(xcb_connection_t* c, std::string_view name);

// Up to 4 KiB of the property's value; empty when the window has none.
std::string property(xcb_connection_t* c, xcb_window_t window, xcb_atom_t name);

}  // namespace ravelstash::bench
