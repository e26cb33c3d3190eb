/*
 * Acts as another X client that requests selections with bare xcb calls, so tests can check single
 * protocol steps. It has its own connection and a window on which answers arrive as properties.
 * Each request is sent, flushed and then awaited through waitFor(), which also runs the serving
 * pasteboard, because both ends share one thread. Events that a wait does not want are dropped, so
 * waits must be made in the order in which their events are expected.
 */
#include "x11/raw_requestor.h"

#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/x11/x11_pasteboard.h"

namespace ravelstash::testing {
namespace {

// Answers from a local server and our own pasteboard come in milliseconds; this is for a
// machine under heavy load.
constexpr auto kAnswerTimeout = std::chrono::seconds(10);

// xcb allocates replies and events with malloc and leaves them to the caller, hence std::free as
// the deleter.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

}  // namespace

RawRequestor::RawRequestor(X11Pasteboard& serving)
    : serving_(serving), connection_(xcb_connect(nullptr, nullptr)) {
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
  window_ = xcb_generate_id(connection_);
  // Without this mask the server would not report property changes, and waitForNewValue() would
  // never see one. Selection answers need no mask.
  const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
  // Needs the connection to be open. Waiting for this reply also flushes the window creation
  // queued above.
  clipboard_ = atom("CLIPBOARD");
}

RawRequestor::~RawRequestor() { xcb_disconnect(connection_); }

xcb_atom_t RawRequestor::atom(const std::string& name) { return atoms({name}).front(); }

// Makes one round trip for each name and creates atoms that do not exist yet. A failed reply still
// adds XCB_ATOM_NONE, so results stay in step with the names.
std::vector<xcb_atom_t> RawRequestor::atoms(const std::vector<std::string>& names) {
  std::vector<xcb_atom_t> result;
  for (const std::string& name : names) {
    Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection_,
                              xcb_intern_atom(connection_, 0, name.size(), name.data()), nullptr),
        &std::free);
    result.push_back(reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE});
  }
  return result;
}

xcb_window_t RawRequestor::clipboardOwner() { return ownerOf(clipboard_); }

// XCB_WINDOW_NONE stands for a selection without an owner and for a failed reply alike.
xcb_window_t RawRequestor::ownerOf(xcb_atom_t selection) {
  Reply<xcb_get_selection_owner_reply_t> reply(
      xcb_get_selection_owner_reply(connection_, xcb_get_selection_owner(connection_, selection),
                                    nullptr),
      &std::free);
  return reply ? reply->owner : xcb_window_t{XCB_WINDOW_NONE};
}

void RawRequestor::setProperty(xcb_atom_t property, xcb_atom_t type, std::uint8_t format,
                               const std::string& bytes) {
  // The length is counted in units of the format: 12 bytes at format 32 are 3 units. Bytes that do
  // not fill a unit are left out, and a format below 8 would divide by zero.
  xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, property, type, format,
                      static_cast<std::uint32_t>(bytes.size() / (format / 8)), bytes.data());
  xcb_flush(connection_);
}

void RawRequestor::setAtoms(xcb_atom_t property, xcb_atom_t type,
                            const std::vector<xcb_atom_t>& atoms) {
  setProperty(property, type, 32,
              std::string(reinterpret_cast<const char*>(atoms.data()), atoms.size() * 4));
}

// The length limit is in 4-byte units, so 64 << 20 allows 256 MiB. With `remove`, the server
// deletes the property once it has been read to the end, which in an INCR transfer asks the owner
// for the next chunk.
std::optional<RawRequestor::Property> RawRequestor::property(xcb_atom_t property, bool remove) {
  Reply<xcb_get_property_reply_t> reply(
      xcb_get_property_reply(connection_,
                             xcb_get_property(connection_, remove, window_, property,
                                              XCB_GET_PROPERTY_TYPE_ANY, 0, 64 << 20),
                             nullptr),
      &std::free);
  // Type NONE means the property does not exist. One that exists but is empty is returned with
  // empty bytes.
  if (!reply || reply->type == XCB_ATOM_NONE) return std::nullopt;
  return Property{
      reply->type, reply->format,
      std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                  static_cast<std::size_t>(xcb_get_property_value_length(reply.get())))};
}

// There are three outcomes: nullopt if no answer came in time, XCB_ATOM_NONE if the owner refused,
// and otherwise the property that holds the data.
std::optional<xcb_atom_t> RawRequestor::convert(xcb_atom_t target, xcb_atom_t property,
                                                xcb_timestamp_t time) {
  xcb_convert_selection(connection_, window_, clipboard_, target, property, time);
  xcb_flush(connection_);
  return awaitNotify(target);
}

std::optional<xcb_atom_t> RawRequestor::convertSelection(xcb_atom_t selection, xcb_atom_t target,
                                                         xcb_atom_t property) {
  xcb_convert_selection(connection_, window_, selection, target, property, XCB_CURRENT_TIME);
  xcb_flush(connection_);
  return awaitNotify(target);
}

// Sends the request event straight to the given window, so the server does not look up who owns
// the selection.
std::optional<xcb_atom_t> RawRequestor::requestFrom(xcb_window_t owner, xcb_atom_t target,
                                                    xcb_atom_t property) {
  // xcb_send_event() reads a full 32 bytes, but the request structure has only 28, so it is laid
  // over a zeroed buffer.
  char wire[32] = {};
  auto* request = reinterpret_cast<xcb_selection_request_event_t*>(wire);
  request->response_type = XCB_SELECTION_REQUEST;
  request->time = XCB_CURRENT_TIME;
  request->owner = owner;
  request->requestor = window_;
  request->selection = clipboard_;
  request->target = target;
  request->property = property;
  xcb_send_event(connection_, 0, owner, XCB_EVENT_MASK_NO_EVENT, wire);
  xcb_flush(connection_);
  return awaitNotify(target);
}

std::optional<xcb_atom_t> RawRequestor::awaitNotify(xcb_atom_t target) {
  std::optional<xcb_atom_t> answered;
  waitFor([&](const xcb_generic_event_t& event) {
    // Events sent by another client carry the top bit, as selection answers do: 159 & 0x7f is 31,
    // the plain SelectionNotify code.
    if ((event.response_type & 0x7f) != XCB_SELECTION_NOTIFY) return false;
    const auto& notify = reinterpret_cast<const xcb_selection_notify_event_t&>(event);
    // Passes over a late answer to an earlier request for another target. Two requests for the
    // same target cannot be told apart.
    if (notify.target != target) return false;
    answered = notify.property;
    return true;
  });
  return answered;
}

bool RawRequestor::waitForNewValue(xcb_atom_t property) {
  return waitFor([&](const xcb_generic_event_t& event) {
    if ((event.response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
    const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(event);
    // Deleting a property raises the same event with another state, so our own deletions must not
    // pass for new data.
    return notify.atom == property && notify.state == XCB_PROPERTY_NEW_VALUE;
  });
}

// Acknowledges a chunk and then destroys the window, like a requestor that quits during a
// transfer. The window is gone afterwards, so this object can make no further requests.
void RawRequestor::deleteAndVanish(xcb_atom_t property) {
  xcb_delete_property(connection_, window_, property);
  xcb_destroy_window(connection_, window_);
  xcb_flush(connection_);
}

bool RawRequestor::waitFor(const std::function<bool(const xcb_generic_event_t&)>& wanted) {
  const auto deadline = std::chrono::steady_clock::now() + kAnswerTimeout;
  while (std::chrono::steady_clock::now() < deadline) {
    serving_.processEvents();
    // Runs on every pass, before events are looked at, so it may be called several times in one
    // wait.
    if (whileWaiting) whileWaiting();
    while (xcb_generic_event_t* raw = xcb_poll_for_event(connection_)) {
      Reply<xcb_generic_event_t> event(raw, &std::free);
      // Later events stay queued for the next wait.
      if (wanted(*event)) return true;
    }
    pollfd descriptors[] = {{serving_.fileDescriptor(), POLLIN, 0},
                            {xcb_get_file_descriptor(connection_), POLLIN, 0}};
    // Wakes for either connection, and at least every 20 ms so that the deadline and the hook are
    // still served when nothing arrives.
    poll(descriptors, 2, 20);
  }
  return false;
}

}  // namespace ravelstash::testing
