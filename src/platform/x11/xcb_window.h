// XcbWindow: a window of our own on an xcb connection, destroyed with the object.
#pragma once

#include <xcb/xcb.h>

namespace ravelstash {

class XcbWindow {
 public:
  XcbWindow() = default;
  XcbWindow(xcb_connection_t* connection, xcb_window_t window)
      : connection_(connection), window_(window) {}
  ~XcbWindow();
  XcbWindow(XcbWindow&& other) noexcept;
  XcbWindow& operator=(XcbWindow&& other) noexcept;
  XcbWindow(const XcbWindow&) = delete;
  XcbWindow& operator=(const XcbWindow&) = delete;

  xcb_window_t id() const { return window_; }

 private:
  void reset();

  xcb_connection_t* connection_ = nullptr;
  xcb_window_t window_ = XCB_WINDOW_NONE;
};

}  // namespace ravelstash
