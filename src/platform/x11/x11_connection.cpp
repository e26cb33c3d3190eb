/*
 * Opens the X connection with its hidden window, translates between atoms and names, and pumps
 * events to the registered handlers. `open` returns a connection only after `initialise` has
 * interned the shared atoms, worked out the largest property write and created the window. From
 * then on `processEvents` is where events leave the queue, and `waitUntil` repeats it around a
 * poll of the socket. `serverTime` builds on both: it provokes a property event, which
 * `processEvents` records in `probedTime_`. Both atom lookups fill one pair of caches.
 */
#include "platform/x11/x11_connection.h"

#include <poll.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "platform/log.h"
#include "platform/x11/x11_event_handler.h"
#include "platform/x11/xcb_ptr.h"

namespace ravelstash {
namespace {

constexpr Logger kLogger{"pasteboard"};

// ChangeProperty's own fields take 24 bytes of a request; the rest may carry data.
constexpr std::uint32_t kChangePropertyHeaderBytes = 24;
// Atoms are never freed by the server, so names could be cached for ever; an owner offering
// thousands of fresh names per copy must not grow the cache without end, so it starts over.
constexpr std::size_t kAtomCacheLimit = 65536;
constexpr std::size_t kEventBytes = 32;

}  // namespace

std::unique_ptr<X11Connection> X11Connection::open(const std::string& displayName) {
  xcb_connection_t* raw = xcb_connect(displayName.empty() ? nullptr : displayName.c_str(), nullptr);
  // `xcb_connect` returns an object even when it fails, and that object must be disconnected too.
  // It is therefore wrapped before the check, so that each early return below releases it.
  std::unique_ptr<X11Connection> connection(new X11Connection(raw));
  if (connection->failed()) {
    kLogger.error("Cannot connect to the X display");
    return nullptr;
  }
  if (!connection->initialise()) {
    kLogger.error("Cannot set up the clipboard window on the X display");
    return nullptr;
  }
  return connection;
}

X11Connection::X11Connection(xcb_connection_t* connection) : connection_(connection) {}

bool X11Connection::initialise() {
  xcb_connection_t* c = connection_.get();
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  if (screen == nullptr) return false;

  struct Wanted {
    xcb_atom_t* atom;
    std::string_view name;
  };
  const std::array wanted = {
      Wanted{&atoms_.clipboard, "CLIPBOARD"},
      Wanted{&atoms_.targets, "TARGETS"},
      Wanted{&atoms_.multiple, "MULTIPLE"},
      Wanted{&atoms_.timestamp, "TIMESTAMP"},
      Wanted{&atoms_.saveTargets, "SAVE_TARGETS"},
      Wanted{&atoms_.deleteTarget, "DELETE"},
      Wanted{&atoms_.insertSelection, "INSERT_SELECTION"},
      Wanted{&atoms_.insertProperty, "INSERT_PROPERTY"},
      Wanted{&atoms_.incr, "INCR"},
      Wanted{&atoms_.atomPair, "ATOM_PAIR"},
      Wanted{&atoms_.timestampProbe, "_RAVELSTASH_TIMESTAMP"},
  };
  std::vector<std::string> names;
  for (const Wanted& w : wanted) names.emplace_back(w.name);
  // Results come back in the order of `names`, so index i here belongs to `wanted[i]`.
  const std::vector<xcb_atom_t> interned = atoms(names);
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    if (interned[i] == XCB_ATOM_NONE) return false;
    *wanted[i].atom = interned[i];
  }

  // Enables BIG-REQUESTS where the server has it; a single request larger than this closes the
  // connection, so every property write is cut to it.
  const std::uint32_t maxRequestBytes = xcb_get_maximum_request_length(c) * 4;
  if (maxRequestBytes <= kChangePropertyHeaderBytes) return false;
  // The server counts request length in units of 4 bytes: 65535 units are 262140 bytes, and less
  // the 24 of the header 262116 remain. A multiple of 4 means that data cut at this size never
  // splits a 32-bit item.
  maxPropertyBytes_ = (maxRequestBytes - kChangePropertyHeaderBytes) & ~std::uint32_t{3};

  const xcb_window_t id = xcb_generate_id(c);
  // Never mapped; override-redirect keeps window managers from ever taking an interest in it.
  const std::uint32_t values[] = {1, XCB_EVENT_MASK_PROPERTY_CHANGE};
  // The server matches values to mask bits from the lowest bit up, so the override-redirect flag
  // must come before the event mask. Without the property-change mask, `serverTime` would never
  // see its answer.
  const xcb_void_cookie_t created = xcb_create_window_checked(
      c, XCB_COPY_FROM_PARENT, id, screen->root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
      XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
  if (XcbPtr<xcb_generic_error_t> error{xcb_request_check(c, created)}) return false;
  // Taken over only once the server has confirmed the window, so `window_` never holds an id whose
  // creation failed.
  window_ = XcbWindow(c, id);
  return !failed();
}

xcb_atom_t X11Connection::atom(std::string_view name) {
  const std::string key(name);
  return atoms(std::span(&key, 1)).front();
}

// Sends every request before reading the first reply, so a batch of unknown names costs about one
// round trip rather than one each. With three names of which the second is cached, `pending` holds
// indexes 0 and 2, and the replies land in those slots.
std::vector<xcb_atom_t> X11Connection::atoms(std::span<const std::string> names) {
  xcb_connection_t* c = connection_.get();
  std::vector<xcb_atom_t> result(names.size(), XCB_ATOM_NONE);
  std::vector<std::pair<std::size_t, xcb_intern_atom_cookie_t>> pending;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (const auto found = atomsByName_.find(names[i]); found != atomsByName_.end()) {
      result[i] = found->second;
    } else {
      pending.emplace_back(i, xcb_intern_atom(c, 0, names[i].size(), names[i].data()));
    }
  }
  for (const auto& [index, cookie] : pending) {
    XcbPtr<xcb_intern_atom_reply_t> reply{xcb_intern_atom_reply(c, cookie, nullptr)};
    // The slot stays None and nothing is cached, so a later call asks again.
    if (!reply) continue;
    result[index] = reply->atom;
    remember(reply->atom, names[index]);
  }
  return result;
}

std::vector<std::optional<std::string>> X11Connection::atomNames(
    std::span<const xcb_atom_t> atoms) {
  xcb_connection_t* c = connection_.get();
  std::vector<std::optional<std::string>> result(atoms.size());
  std::vector<std::pair<std::size_t, xcb_get_atom_name_cookie_t>> pending;
  for (std::size_t i = 0; i < atoms.size(); ++i) {
    // None is no atom and has no name; asking would only bring an error back.
    if (atoms[i] == XCB_ATOM_NONE) continue;
    if (const auto found = namesByAtom_.find(atoms[i]); found != namesByAtom_.end()) {
      result[i] = found->second;
    } else {
      pending.emplace_back(i, xcb_get_atom_name(c, atoms[i]));
    }
  }
  for (const auto& [index, cookie] : pending) {
    xcb_generic_error_t* rawError = nullptr;
    XcbPtr<xcb_get_atom_name_reply_t> reply{xcb_get_atom_name_reply(c, cookie, &rawError)};
    XcbPtr<xcb_generic_error_t> error{rawError};  // BadAtom: an owner listed a made-up atom
    if (!reply) continue;
    // The name in the reply has no terminating zero, so its length must be passed along.
    std::string name(xcb_get_atom_name_name(reply.get()),
                     static_cast<std::size_t>(xcb_get_atom_name_name_length(reply.get())));
    remember(atoms[index], name);
    result[index] = std::move(name);
  }
  return result;
}

// Both maps are emptied together, so neither keeps an entry the other has lost. Clearing in the
// middle of a batch is harmless to the callers, because they have already copied cached values
// into their results.
void X11Connection::remember(xcb_atom_t atom, std::string name) {
  if (namesByAtom_.size() >= kAtomCacheLimit) {
    namesByAtom_.clear();
    atomsByName_.clear();
  }
  atomsByName_[name] = atom;
  namesByAtom_[atom] = std::move(name);
}

// Only the address is kept, so a handler has to be removed before it is destroyed. Events reach
// handlers in the order they were added.
void X11Connection::addHandler(X11EventHandler& handler) { handlers_.push_back(&handler); }

void X11Connection::removeHandler(X11EventHandler& handler) { std::erase(handlers_, &handler); }

bool X11Connection::processEvents() {
  xcb_connection_t* c = connection_.get();
  bool any = false;
  while (XcbPtr<xcb_generic_event_t> event{xcb_poll_for_event(c)}) {
    any = true;
    if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
      const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(*event);
      if (notify.window == window() && notify.atom == atoms_.timestampProbe) {
        probedTime_ = notify.time;
      }
    }
    // The event is released at the end of this pass, so a handler must copy what it wants to keep.
    // Handlers must not be added or removed from inside `handleEvent`, as that would change the
    // list being walked.
    for (X11EventHandler* handler : handlers_) handler->handleEvent(*event);
  }
  // Done even when no event came, so that requests queued earlier are sent before `waitUntil` goes
  // to sleep waiting for their answers.
  flush();
  return any;
}

bool X11Connection::waitUntil(const std::function<bool()>& done, Clock::time_point deadline) {
  for (;;) {
    processEvents();
    if (done()) return true;
    // Looked at after `done`, so an answer that arrived before the connection broke still counts.
    if (failed()) return false;
    // `done` may have waited for a reply, and what came meanwhile is queued, not on the socket.
    if (processEvents()) continue;
    const auto left = deadline - Clock::now();
    if (left <= Clock::duration::zero()) return false;
    // Rounded up: with 0.3 ms left, rounding down would give a timeout of 0 and a busy loop until
    // the deadline. The cap below keeps the value within an int; a longer wait simply goes round
    // again.
    const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    pollfd descriptors[] = {{fileDescriptor(), POLLIN, 0}, {wakeDescriptor_, POLLIN, 0}};
    const nfds_t count = wakeDescriptor_ >= 0 ? 2 : 1;
    if (::poll(descriptors, count, static_cast<int>(std::min<long long>(milliseconds, 60'000))) <
            0 &&
        errno != EINTR) {
      return false;
    }
    // Woken: `done` is what decides; a wake it does not answer would spin, so it is spent.
    if (count == 2 && (descriptors[1].revents & POLLIN) != 0 && !done()) return false;
  }
}

void X11Connection::sendSelectionNotify(xcb_window_t requestor, xcb_atom_t selection,
                                        xcb_atom_t target, xcb_atom_t property,
                                        xcb_timestamp_t time) {
  xcb_selection_notify_event_t notify{};
  notify.response_type = XCB_SELECTION_NOTIFY;
  notify.time = time;
  notify.requestor = requestor;
  notify.selection = selection;
  notify.target = target;
  notify.property = property;
  // SendEvent always carries 32 bytes, more than the struct holds.
  char wire[kEventBytes] = {};
  static_assert(sizeof notify <= kEventBytes);
  std::memcpy(wire, &notify, sizeof notify);
  // With an empty event mask the server delivers to the client that created the `requestor`
  // window. The event is only queued here and leaves with the next flush.
  xcb_send_event(get(), 0, requestor, XCB_EVENT_MASK_NO_EVENT, wire);
}

std::optional<xcb_timestamp_t> X11Connection::serverTime(Clock::duration timeout) {
  // A zero-length append changes nothing but makes the server report the time of the change.
  probedTime_.reset();
  xcb_change_property(connection_.get(), XCB_PROP_MODE_APPEND, window(), atoms_.timestampProbe,
                      XCB_ATOM_INTEGER, 8, 0, nullptr);
  flush();
  // The result can be ignored, as `probedTime_` stays empty if the wait fails. Other events are
  // dispatched during the wait, so handlers may run before this returns.
  waitUntil([&] { return probedTime_.has_value(); }, Clock::now() + timeout);
  return probedTime_;
}

void X11Connection::sync() {
  xcb_connection_t* c = connection_.get();
  // The focus itself is of no interest. Any request with a reply would do, because the server
  // handles requests in order and sends earlier events ahead of the reply. Those events stay
  // queued until `processEvents` hands them out.
  XcbPtr<xcb_get_input_focus_reply_t> reply{
      xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)};
}

}  // namespace ravelstash
