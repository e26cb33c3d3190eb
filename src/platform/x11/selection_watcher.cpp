/*
 * Counts the owner changes of one selection, so that comparing two counts tells whether its
 * content was replaced in between. With XFixes the server reports each change and handleEvent()
 * counts it; without it, changeCount() itself asks for the owner and compares it with the last one
 * seen. Both ways also note the count at which an owner went away, but only events call onChange.
 */
#include "platform/x11/selection_watcher.h"

#include <xcb/xfixes.h>

#include "platform/x11/x11_connection.h"
#include "platform/x11/xcb_ptr.h"

namespace ravelstash {
namespace {

// Selection notifications arrived with XFixes 1.0; asking for it is required before any use.
constexpr std::uint32_t kXfixesMajor = 1;
constexpr std::uint32_t kXfixesMinor = 0;

}  // namespace

std::unique_ptr<SelectionWatcher> SelectionWatcher::create(X11Connection& connection,
                                                           xcb_atom_t selection) {
  if (selection == XCB_ATOM_NONE) selection = connection.atoms().clipboard;
  xcb_connection_t* c = connection.get();
  // The reply belongs to xcb's own cache and must not be freed, hence the plain pointer.
  const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_xfixes_id);
  // Tested before the extension: a lost connection can give no extension data either, and would
  // pass for a server without XFixes.
  if (connection.failed()) return nullptr;
  if (extension == nullptr || !extension->present) {
    return std::unique_ptr<SelectionWatcher>(
        new SelectionWatcher(connection, selection, std::nullopt));
  }
  XcbPtr<xcb_xfixes_query_version_reply_t> version{xcb_xfixes_query_version_reply(
      c, xcb_xfixes_query_version(c, kXfixesMajor, kXfixesMinor), nullptr)};
  if (!version) return nullptr;
  // The server assigns extension event codes at run time, so the base is kept to recognise ours.
  return std::unique_ptr<SelectionWatcher>(
      new SelectionWatcher(connection, selection, extension->first_event));
}

SelectionWatcher::SelectionWatcher(X11Connection& connection, xcb_atom_t selection,
                                   std::optional<std::uint8_t> firstEvent)
    : connection_(connection), selection_(selection), firstEvent_(firstEvent) {
  if (firstEvent_) {
    xcb_xfixes_select_selection_input(connection.get(), connection.window(), selection_,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    connection.flush();
  } else {
    changeCount();  // the owner of now is no change
  }
  connection.addHandler(*this);
}

SelectionWatcher::~SelectionWatcher() { connection_.removeHandler(*this); }

// When polling, changes are seen only as differences between two calls: A to B to C in between
// adds one.
std::int64_t SelectionWatcher::changeCount() {
  if (firstEvent_) return changeCount_;
  xcb_connection_t* c = connection_.get();
  const XcbPtr<xcb_get_selection_owner_reply_t> owner{
      xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection_), nullptr)};
  if (owner && owner->owner != lastOwner_) {
    // The first poll only records the owner. If a later one finds another, the count goes from 0
    // to 1.
    if (polled_) {
      ++changeCount_;
      // Without the reason XFixes gives, an owner that left is one whose window is gone.
      if (owner->owner == XCB_WINDOW_NONE && !windowExists(lastOwner_)) leftAt_ = changeCount_;
    }
    lastOwner_ = owner->owner;
  }
  polled_ = true;
  return changeCount_;
}

void SelectionWatcher::handleEvent(const xcb_generic_event_t& event) {
  // The mask strips the bit that marks events sent by another client.
  if (!firstEvent_ || (event.response_type & 0x7f) != *firstEvent_ + XCB_XFIXES_SELECTION_NOTIFY) {
    return;
  }
  const auto& notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t&>(event);
  if (notify.selection != selection_) return;
  // Counted before leftAt_ is set, so that leftAt_ equals the count until the next change.
  ++changeCount_;
  lastOwner_ = notify.owner;
  if (notify.subtype == XCB_XFIXES_SELECTION_EVENT_SELECTION_WINDOW_DESTROY ||
      notify.subtype == XCB_XFIXES_SELECTION_EVENT_SELECTION_CLIENT_CLOSE) {
    leftAt_ = changeCount_;
  }
  // Called last, so that the callback finds the count and leftAt_ up to date.
  if (onChange) onChange();
}

bool SelectionWatcher::windowExists(xcb_window_t window) {
  if (window == XCB_WINDOW_NONE) return false;
  xcb_connection_t* c = connection_.get();
  xcb_generic_error_t* rawError = nullptr;
  const XcbPtr<xcb_get_window_attributes_reply_t> attributes{
      xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), &rawError)};
  // A window that is gone gives an error instead of attributes; xcb allocates it and leaves it to
  // the caller to free.
  const XcbPtr<xcb_generic_error_t> error{rawError};
  return attributes != nullptr;
}

}  // namespace ravelstash
