/*
 * Passes a window's ownership between objects and destroys the window when its holder is reset,
 * overwritten or destroyed. A null connection or XCB_WINDOW_NONE marks an object that holds
 * nothing.
 */
#include "platform/x11/xcb_window.h"

#include <utility>

namespace ravelstash {

XcbWindow::~XcbWindow() { reset(); }

XcbWindow::XcbWindow(XcbWindow&& other) noexcept
    : connection_(std::exchange(other.connection_, nullptr)),
      window_(std::exchange(other.window_, XCB_WINDOW_NONE)) {}

XcbWindow& XcbWindow::operator=(XcbWindow&& other) noexcept {
  if (this != &other) {
    reset();
    connection_ = std::exchange(other.connection_, nullptr);
    window_ = std::exchange(other.window_, XCB_WINDOW_NONE);
  }
  return *this;
}

void XcbWindow::reset() {
  if (connection_ != nullptr && window_ != XCB_WINDOW_NONE) {
    xcb_destroy_window(connection_, window_);
    // Without this the destroy request could wait in xcb's output buffer.
    xcb_flush(connection_);
  }
  connection_ = nullptr;
  window_ = XCB_WINDOW_NONE;
}

}  // namespace ravelstash
