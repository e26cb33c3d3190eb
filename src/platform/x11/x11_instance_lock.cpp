/*
 * Uses ownership of an X selection as a per-display mutex and client messages as the channel to
 * whoever holds it. A start that finds no owner claims the selection with its connection's window
 * and keeps that connection open inside the returned lock. A start that finds an owner sends its
 * request to the owner's window and gives up its own connection. In the holder, processEvents()
 * leads to handleEvent(), which passes a recognised request to onRequest.
 */
#include "platform/x11/x11_instance_lock.h"

#include "platform/x11/x11_connection.h"
#include "platform/x11/xcb_ptr.h"

namespace ravelstash {
namespace {

// A selection of our own: its owner is the running instance, and the server frees it when
// that process ends, however it ends.
constexpr std::string_view kInstanceSelection = "_RAVELSTASH_INSTANCE";
constexpr std::string_view kRequestMessage = "_RAVELSTASH_REQUEST";

}  // namespace

std::unique_ptr<X11InstanceLock> X11InstanceLock::acquire(const std::string& displayName,
                                                          Request request, Outcome& outcome) {
  auto connection = X11Connection::open(displayName);
  if (!connection) {
    outcome = Outcome::noDisplay;
    return nullptr;
  }
  xcb_connection_t* c = connection->get();
  const xcb_atom_t selection = connection->atom(kInstanceSelection);
  const xcb_atom_t requestAtom = connection->atom(kRequestMessage);

  // Checking for an owner and taking ownership must be one step, or two starts at the same
  // moment could both win.
  xcb_grab_server(c);
  const XcbPtr<xcb_get_selection_owner_reply_t> owner(
      xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr));
  const xcb_window_t running = owner ? owner->owner : xcb_window_t{XCB_WINDOW_NONE};
  if (running == XCB_WINDOW_NONE) {
    xcb_set_selection_owner(c, connection->window(), selection, XCB_CURRENT_TIME);
  }
  xcb_ungrab_server(c);
  // xcb buffers requests, so the ungrab has to be pushed out here: until the server gets it, every
  // other client stays frozen.
  connection->sync();

  if (running != XCB_WINDOW_NONE) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = running;
    message.type = requestAtom;
    message.data.data32[0] = static_cast<std::uint32_t>(request);
    // An empty event mask delivers the message to the client that created the window, whatever
    // events it selected. The sync must follow, because returning destroys this connection.
    xcb_send_event(c, 0, running, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    connection->sync();
    outcome = Outcome::alreadyRunning;
    return nullptr;
  }
  outcome = Outcome::acquired;
  return std::unique_ptr<X11InstanceLock>(new X11InstanceLock(std::move(connection), requestAtom));
}

X11InstanceLock::X11InstanceLock(std::unique_ptr<X11Connection> connection, xcb_atom_t requestAtom)
    : connection_(std::move(connection)), requestAtom_(requestAtom) {
  connection_->addHandler(*this);
}

X11InstanceLock::~X11InstanceLock() { connection_->removeHandler(*this); }

int X11InstanceLock::fileDescriptor() const { return connection_->fileDescriptor(); }

void X11InstanceLock::processEvents() { connection_->processEvents(); }

void X11InstanceLock::handleEvent(const xcb_generic_event_t& event) {
  // Events from xcb_send_event carry the top bit: a client message arrives as 161 (33 + 128), and
  // the mask restores 33.
  if ((event.response_type & 0x7f) != XCB_CLIENT_MESSAGE) return;
  const auto& message = reinterpret_cast<const xcb_client_message_event_t&>(event);
  if (message.type != requestAtom_ || message.format != 32) return;
  const auto request = static_cast<Request>(message.data.data32[0]);
  // Unknown request values are dropped, as are requests arriving while onRequest is empty, since
  // calling an empty std::function throws.
  if (request == Request::openSettings && onRequest) onRequest(request);
}

}  // namespace ravelstash
