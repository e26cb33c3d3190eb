/*
 * Opens an XCB connection and turns request and reply pairs into blocking calls that return plain
 * values. Each lookup copies what it needs and frees the reply, which XCB leaves to the caller. A
 * failed lookup gives no atom or an empty string; only the constructor throws.
 */
#include "x_connection.h"

#include <cstdlib>
#include <stdexcept>

namespace ravelstash::bench {

XConnection::XConnection(const std::string& display) : c(xcb_connect(display.c_str(), nullptr)) {
  if (xcb_connection_has_error(c)) throw std::runtime_error("cannot connect to " + display);
  root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

xcb_window_t XConnection::createWindow(std::uint32_t eventMask) {
  // The id is made on the client side, and the request is only queued until something flushes the
  // connection.
  const xcb_window_t window = xcb_generate_id(c);
  xcb_create_window(c, XCB_COPY_FROM_PARENT, window, root, 0, 0, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                    &eventMask);
  return window;
}

xcb_atom_t atom(xcb_connection_t* c, std::string_view name) {
  auto* reply = xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.data()), nullptr);
  const xcb_atom_t result = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return result;
}

std::string property(xcb_connection_t* c, xcb_window_t window, xcb_atom_t name) {
  // The length is counted in 32-bit units, so 1024 asks for at most 4096 bytes.
  auto* reply = xcb_get_property_reply(
      c, xcb_get_property(c, 0, window, name, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr);
  if (!reply) return {};
  std::string value(static_cast<const char*>(xcb_get_property_value(reply)),
                    static_cast<std::size_t>(xcb_get_property_value_length(reply)));
  std::free(reply);
  return value;
}

}  // namespace ravelstash::bench
