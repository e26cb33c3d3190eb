#include "platform/x11/x11_workspace.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/log.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/xcb_ptr.h"

namespace ravelstash {
namespace {

constexpr Logger kLogger{"workspace"};

// _NET_ACTIVE_WINDOW source indication of a pager: window managers apply no focus stealing
// prevention to it, and the user did ask for this window.
constexpr std::uint32_t kSourcePager = 2;

// _NET_WM_DESKTOP's value for a window on every desktop.
constexpr std::uint32_t kAllDesktops = 0xFFFFFFFF;
constexpr std::uint32_t kAddState = 1;

// Window ids have 29 bits; anything wider cannot name a window.
constexpr std::uint64_t kLargestWindowId = 0x1fffffff;

// WM_CLASS holds two short names; a longer property was not set to tell programs apart, and
// reading it whole would cost memory without bound.
constexpr std::uint32_t kMaxClassLongs = 256;

}  // namespace

X11Workspace::X11Workspace(X11Connection& connection) : connection_(connection) {
  root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_.get())).data->root;
  supportingWmCheck_ = connection_.atom("_NET_SUPPORTING_WM_CHECK");
  activeWindow_ = connection_.atom("_NET_ACTIVE_WINDOW");
  supported_ = connection_.atom("_NET_SUPPORTED");
  connection_.addHandler(*this);
  connection_.processEvents();
}

X11Workspace::~X11Workspace() { connection_.removeHandler(*this); }

std::optional<WindowRef> X11Workspace::frontmostWindow() {
  std::optional<xcb_window_t> window;
  if (windowManagerRunning()) {
    window = windowProperty(root_, activeWindow_);
    // A window manager that keeps no active window leaves the focus as the only clue.
    if (!window) window = focusedTopLevel();
  } else {
    window = focusedTopLevel();
  }
  // The property may still name a window that has just gone.
  if (window && (*window == XCB_WINDOW_NONE || !exists(*window))) window.reset();
  connection_.processEvents();
  if (!window) return std::nullopt;
  return WindowRef{*window};
}

bool X11Workspace::isActive(WindowRef window) { return frontmostWindow() == window; }

void X11Workspace::activate(WindowRef window) {
  if (window.id == 0 || window.id > kLargestWindowId) return;
  const auto id = static_cast<xcb_window_t>(window.id);
  if (!exists(id)) {
    connection_.processEvents();
    kLogger.info("The window to activate no longer exists");
    return;
  }
  xcb_connection_t* c = connection_.get();
  const xcb_timestamp_t time = serverTime();
  if (windowManagerRunning() && windowManagerSupports(activeWindow_)) {
    // No window of ours is active (the third field).
    sendToWindowManager(id, activeWindow_, {kSourcePager, time, XCB_WINDOW_NONE});
    connection_.flush();
  } else {
    const std::uint32_t above = XCB_STACK_MODE_ABOVE;
    const xcb_void_cookie_t raised =
        xcb_configure_window_checked(c, id, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    const xcb_void_cookie_t focused =
        xcb_set_input_focus_checked(c, XCB_INPUT_FOCUS_PARENT, id, time);
    // The window may go, or be unmapped (BadMatch), between the check and these requests.
    XcbPtr<xcb_generic_error_t> raiseError{xcb_request_check(c, raised)};
    XcbPtr<xcb_generic_error_t> focusError{xcb_request_check(c, focused)};
    if (raiseError || focusError) kLogger.info("The window to activate cannot take the focus");
  }
  connection_.processEvents();
}

bool X11Workspace::compositorRunning() {
  xcb_connection_t* c = connection_.get();
  const xcb_atom_t manager = connection_.atom("_NET_WM_CM_S0");
  const XcbPtr<xcb_get_selection_owner_reply_t> owner(
      xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, manager), nullptr));
  connection_.processEvents();
  return owner && owner->owner != XCB_WINDOW_NONE;
}

void X11Workspace::floatOnAllDesktops(xcb_window_t window) {
  xcb_connection_t* c = connection_.get();
  const xcb_atom_t desktop = connection_.atom("_NET_WM_DESKTOP");
  const xcb_atom_t state = connection_.atom("_NET_WM_STATE");
  const xcb_atom_t states[] = {connection_.atom("_NET_WM_STATE_STICKY"),
                               connection_.atom("_NET_WM_STATE_SKIP_TASKBAR"),
                               connection_.atom("_NET_WM_STATE_SKIP_PAGER")};
  // For the next map: the toolkit merges its own states into what it finds, so append ours.
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, desktop, XCB_ATOM_CARDINAL, 32, 1,
                      &kAllDesktops);
  for (const xcb_atom_t wanted : states) {
    if (!hasState(window, wanted)) {
      xcb_change_property(c, XCB_PROP_MODE_APPEND, window, state, XCB_ATOM_ATOM, 32, 1, &wanted);
    }
  }
  // For a window the window manager already manages; others ignore these.
  sendToWindowManager(window, desktop, {kAllDesktops, kSourcePager});
  for (const xcb_atom_t wanted : states) {
    sendToWindowManager(window, state, {kAddState, wanted, XCB_ATOM_NONE, kSourcePager});
  }
  // Our requests are on another connection than the toolkit's map: let them land first.
  connection_.sync();
  connection_.processEvents();
}

std::vector<std::string> X11Workspace::windowClassNames(WindowRef window) {
  if (window.id == 0 || window.id > kLargestWindowId) return {};
  xcb_connection_t* c = connection_.get();
  xcb_generic_error_t* rawError = nullptr;
  XcbPtr<xcb_get_property_reply_t> reply{xcb_get_property_reply(
      c,
      xcb_get_property(c, 0, static_cast<xcb_window_t>(window.id), XCB_ATOM_WM_CLASS,
                       XCB_GET_PROPERTY_TYPE_ANY, 0, kMaxClassLongs),
      &rawError)};
  XcbPtr<xcb_generic_error_t> error{rawError};  // BadWindow: the window is gone
  connection_.processEvents();
  if (!reply || reply->format != 8 || reply->bytes_after != 0 ||
      (reply->type != XCB_ATOM_STRING && reply->type != connection_.atom("UTF8_STRING"))) {
    return {};
  }
  const auto* bytes = static_cast<const char*>(xcb_get_property_value(reply.get()));
  const std::string_view value(
      bytes, static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
  // Instance NUL class NUL; empty names say nothing.
  std::vector<std::string> names;
  for (std::size_t start = 0; start < value.size() && names.size() < 2;) {
    const std::size_t end = std::min(value.find('\0', start), value.size());
    if (end > start) names.emplace_back(value.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

void X11Workspace::beep() {
  // Volume 0: the base volume the user set.
  xcb_bell(connection_.get(), 0);
  connection_.flush();
}

void X11Workspace::handleEvent(const xcb_generic_event_t& event) {
  if ((event.response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return;
  const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(event);
  if (notify.window == connection_.window() && notify.atom == connection_.atoms().timestampProbe) {
    probedTime_ = notify.time;
  }
}

std::optional<xcb_window_t> X11Workspace::windowProperty(xcb_window_t window, xcb_atom_t property) {
  xcb_connection_t* c = connection_.get();
  xcb_generic_error_t* rawError = nullptr;
  XcbPtr<xcb_get_property_reply_t> reply{xcb_get_property_reply(
      c, xcb_get_property(c, 0, window, property, XCB_ATOM_WINDOW, 0, 1), &rawError)};
  XcbPtr<xcb_generic_error_t> error{rawError};  // BadWindow: the window is gone
  if (!reply || reply->type != XCB_ATOM_WINDOW || reply->format != 32 ||
      xcb_get_property_value_length(reply.get()) < 4) {
    return std::nullopt;
  }
  return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
}

bool X11Workspace::hasState(xcb_window_t window, xcb_atom_t state) {
  xcb_connection_t* c = connection_.get();
  constexpr std::uint32_t kLongs = 64;  // a window has a handful of states
  XcbPtr<xcb_get_property_reply_t> reply{xcb_get_property_reply(
      c,
      xcb_get_property(c, 0, window, connection_.atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 0, kLongs),
      nullptr)};
  if (!reply || reply->type != XCB_ATOM_ATOM || reply->format != 32) return false;
  const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
  const int count = xcb_get_property_value_length(reply.get()) / 4;
  return std::find(atoms, atoms + count, state) != atoms + count;
}

void X11Workspace::sendToWindowManager(xcb_window_t window, xcb_atom_t type,
                                       std::initializer_list<std::uint32_t> data) {
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = type;
  std::copy(data.begin(), data.end(), message.data.data32);
  xcb_send_event(connection_.get(), 0, root_,
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&message));
}

bool X11Workspace::exists(xcb_window_t window) {
  xcb_connection_t* c = connection_.get();
  xcb_generic_error_t* rawError = nullptr;
  XcbPtr<xcb_get_window_attributes_reply_t> reply{
      xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), &rawError)};
  XcbPtr<xcb_generic_error_t> error{rawError};
  return reply != nullptr;
}

bool X11Workspace::windowManagerRunning() {
  // A window manager that exited leaves its properties on the root, naming a window that is gone
  // or, once the id is reused, one without the property pointing to itself.
  const std::optional<xcb_window_t> check = windowProperty(root_, supportingWmCheck_);
  return check && *check != XCB_WINDOW_NONE && windowProperty(*check, supportingWmCheck_) == check;
}

bool X11Workspace::windowManagerSupports(xcb_atom_t hint) {
  xcb_connection_t* c = connection_.get();
  // Window managers list well under a thousand hints; the reply says if there are more.
  constexpr std::uint32_t kLongs = 1024;
  for (std::uint32_t offset = 0;; offset += kLongs) {
    XcbPtr<xcb_get_property_reply_t> reply{xcb_get_property_reply(
        c, xcb_get_property(c, 0, root_, supported_, XCB_ATOM_ATOM, offset, kLongs), nullptr)};
    if (!reply || reply->type != XCB_ATOM_ATOM || reply->format != 32) return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    for (int i = 0; i < count; ++i) {
      if (atoms[i] == hint) return true;
    }
    if (reply->bytes_after == 0 || count == 0) return false;
  }
}

std::optional<xcb_window_t> X11Workspace::focusedTopLevel() {
  xcb_connection_t* c = connection_.get();
  XcbPtr<xcb_get_input_focus_reply_t> focus{
      xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)};
  if (!focus || focus->focus == XCB_WINDOW_NONE || focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT ||
      focus->focus == root_) {
    return std::nullopt;
  }
  // The focus may sit in a child; the program's windows are the root's children.
  xcb_window_t window = focus->focus;
  for (;;) {
    XcbPtr<xcb_query_tree_reply_t> tree{
        xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr)};
    if (!tree) return std::nullopt;  // gone while we walked
    if (tree->parent == root_) return window;
    if (tree->parent == XCB_WINDOW_NONE) return std::nullopt;
    window = tree->parent;
  }
}

xcb_timestamp_t X11Workspace::serverTime() {
  // A zero-length append changes nothing but brings a PropertyNotify stamped with the server's
  // time; after a round trip it is sure to be in our queue.
  probedTime_.reset();
  xcb_change_property(connection_.get(), XCB_PROP_MODE_APPEND, connection_.window(),
                      connection_.atoms().timestampProbe, XCB_ATOM_INTEGER, 8, 0, nullptr);
  connection_.sync();
  connection_.processEvents();
  return probedTime_.value_or(XCB_CURRENT_TIME);
}

}  // namespace ravelstash
