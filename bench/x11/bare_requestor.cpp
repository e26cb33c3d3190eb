/*
 * Asks the clipboard owner for one target and collects its bytes, whether they come in one
 * property or in INCR chunks. read() sends the request and sleeps in waitFor() until the owner's
 * events arrive, while take() fetches the property and deletes it. One deadline covers the whole
 * read, however many chunks it has.
 */
#include "bare_requestor.h"

#include <poll.h>

#include <chrono>
#include <cstdlib>

#include "program/program_rig.h"

namespace ravelstash::bench {

BareRequestor::BareRequestor(const std::string& display) : x_(display) {
  clipboard_ = atom(x_.c, "CLIPBOARD");
  incr_ = atom(x_.c, "INCR");
  property_ = atom(x_.c, "RS_BENCH_TRANSFER");
  window_ = x_.createWindow(XCB_EVENT_MASK_PROPERTY_CHANGE);
  xcb_flush(x_.c);
}

std::optional<std::string> BareRequestor::read(const std::string& target) {
  xcb_convert_selection(x_.c, window_, clipboard_, atom(x_.c, target), property_, XCB_CURRENT_TIME);
  xcb_flush(x_.c);
  const auto deadline = Clock::now() + kCaptureWait;
  auto* notified = waitFor(XCB_SELECTION_NOTIFY, deadline);
  if (!notified) return std::nullopt;
  const bool refused =
      reinterpret_cast<xcb_selection_notify_event_t*>(notified)->property == XCB_ATOM_NONE;
  std::free(notified);
  if (refused) return std::nullopt;
  std::string data;
  xcb_atom_t type = XCB_ATOM_NONE;
  // With INCR this first property holds only a size, so it is cleared below; its deletion in
  // take() tells the owner to send the first chunk.
  take(data, type);
  if (type != incr_) return data;
  data.clear();
  for (;;) {
    auto* event = waitFor(XCB_PROPERTY_NOTIFY, deadline);
    if (!event) return std::nullopt;
    const auto changed = *reinterpret_cast<xcb_property_notify_event_t*>(event);
    std::free(event);
    // Our own deletions raise PropertyNotify as well, so only a new value counts as a chunk.
    if (changed.atom != property_ || changed.state != XCB_PROPERTY_NEW_VALUE) continue;
    if (take(data, type) == 0) return data;
  }
}

std::size_t BareRequestor::take(std::string& data, xcb_atom_t& type) {
  auto* reply = xcb_get_property_reply(
      x_.c, xcb_get_property(x_.c, 1, window_, property_, XCB_GET_PROPERTY_TYPE_ANY, 0, ~0U / 4),
      nullptr);
  if (!reply) return 0;
  type = reply->type;
  const auto length = static_cast<std::size_t>(xcb_get_property_value_length(reply));
  data.append(static_cast<const char*>(xcb_get_property_value(reply)), length);
  std::free(reply);
  return length;
}

xcb_generic_event_t* BareRequestor::waitFor(std::uint8_t type, Clock::time_point deadline) {
  const int xfd = xcb_get_file_descriptor(x_.c);
  for (;;) {
    while (auto* event = xcb_poll_for_event(x_.c)) {
      // The top bit marks an event sent by a client, as SelectionNotify is. The caller must free
      // the event returned.
      if ((event->response_type & 0x7f) == type) return event;
      std::free(event);
    }
    // Rounded up: with 0.3 ms left poll sleeps 1 ms, where 0 would spin.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0 || xcb_connection_has_error(x_.c)) return nullptr;
    pollfd descriptor{xfd, POLLIN, 0};
    poll(&descriptor, 1, static_cast<int>(left.count()));
  }
}

}  // namespace ravelstash::bench
