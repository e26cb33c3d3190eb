#include "platform/x11/clipboard_manager_selection.h"

#include <array>

#include "platform/log.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/xcb_ptr.h"

namespace ravelstash {
namespace {

constexpr Logger kLogger{"pasteboard"};

constexpr auto kServerTimeTimeout = std::chrono::seconds(2);

}  // namespace

ClipboardManagerSelection::ClipboardManagerSelection(X11Connection& connection)
    : connection_(connection),
      selection_(connection.atom("CLIPBOARD_MANAGER")),
      managerMessage_(connection.atom("MANAGER")) {
  connection_.addHandler(*this);
}

ClipboardManagerSelection::~ClipboardManagerSelection() {
  release();
  connection_.removeHandler(*this);
}

xcb_window_t ClipboardManagerSelection::currentOwner() {
  xcb_connection_t* c = connection_.get();
  const XcbPtr<xcb_get_selection_owner_reply_t> owner{
      xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection_), nullptr)};
  return owner ? owner->owner : xcb_window_t{XCB_WINDOW_NONE};
}

ClipboardManagerSelection::Outcome ClipboardManagerSelection::acquire(SaveRequest onSave) {
  onSave_ = std::move(onSave);
  if (owning_) return Outcome::acquired;
  const xcb_window_t window = connection_.window();
  const xcb_window_t holder = currentOwner();
  if (holder != XCB_WINDOW_NONE && holder != window) return Outcome::heldByAnother;
  const std::optional<xcb_timestamp_t> time = connection_.serverTime(kServerTimeTimeout);
  if (!time) return Outcome::failed;

  xcb_connection_t* c = connection_.get();
  xcb_set_selection_owner(c, window, selection_, *time);
  // Another manager starting at the same moment may have won.
  const xcb_window_t now = currentOwner();
  if (now != window) return now == XCB_WINDOW_NONE ? Outcome::failed : Outcome::heldByAnother;
  owning_ = true;
  ownedSince_ = *time;
  self_ = std::make_shared<ClipboardManagerSelection*>(this);

  // ICCCM's announcement of a manager selection, to clients waiting for one.
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = screen->root;
  message.type = managerMessage_;
  message.data.data32[0] = *time;
  message.data.data32[1] = selection_;
  message.data.data32[2] = window;
  xcb_send_event(c, 0, screen->root, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&message));
  connection_.flush();
  return Outcome::acquired;
}

void ClipboardManagerSelection::release() {
  refuseAll();
  onSave_ = nullptr;
  if (!owning_) return;
  owning_ = false;
  if (currentOwner() == connection_.window()) {
    xcb_set_selection_owner(connection_.get(), XCB_WINDOW_NONE, selection_, ownedSince_);
    connection_.sync();  // gone for every other client once this returns
  }
}

void ClipboardManagerSelection::refuseAll() {
  self_.reset();
  const auto waiting = std::move(waiting_);
  waiting_.clear();
  for (const auto& [id, handover] : waiting) {
    notify(handover.requestor, connection_.atoms().saveTargets, XCB_ATOM_NONE, handover.time);
  }
  connection_.flush();
}

void ClipboardManagerSelection::handleEvent(const xcb_generic_event_t& event) {
  switch (event.response_type & 0x7f) {
    case XCB_SELECTION_REQUEST: {
      const auto& request = reinterpret_cast<const xcb_selection_request_event_t&>(event);
      if (request.selection == selection_) answer(request);
      return;
    }
    case XCB_SELECTION_CLEAR: {
      const auto& clear = reinterpret_cast<const xcb_selection_clear_event_t&>(event);
      if (clear.selection != selection_ || clear.owner != connection_.window() || !owning_) return;
      owning_ = false;
      refuseAll();
      kLogger.info(
          "Another clipboard manager took over: programs that quit now hand their clipboard "
          "content to it");
      return;
    }
    default:
      return;
  }
}

void ClipboardManagerSelection::answer(const xcb_selection_request_event_t& request) {
  const X11Connection::Atoms& atoms = connection_.atoms();
  // Obsolete requestors name no property and expect the target's name to be used.
  const xcb_atom_t property = request.property == XCB_ATOM_NONE ? request.target : request.property;
  xcb_connection_t* c = connection_.get();
  // No check of the request's time against our ownership: a program that copied before this
  // one started may still hold an older time, and its handover is wanted all the same.
  if (!owning_ || request.owner != connection_.window()) {
    notify(request.requestor, request.target, XCB_ATOM_NONE, request.time);
  } else if (request.target == atoms.targets) {
    const std::array<xcb_atom_t, 3> offered = {atoms.targets, atoms.saveTargets, atoms.timestamp};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_ATOM, 32,
                        offered.size(), offered.data());
    notify(request.requestor, request.target, property, request.time);
  } else if (request.target == atoms.timestamp) {
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_INTEGER, 32,
                        1, &ownedSince_);
    notify(request.requestor, request.target, property, request.time);
  } else if (request.target == atoms.saveTargets && onSave_) {
    // The program waits for our answer and quits on it, so the answer waits until the content
    // is held. The targets it may list are not needed: every type it offers is kept.
    const std::uint64_t id = nextId_++;
    waiting_[id] = {request.requestor, property, request.time};
    onSave_([weak = std::weak_ptr(self_), id](bool kept) {
      if (const auto self = weak.lock()) (*self)->finish(id, kept);
    });
  } else {
    notify(request.requestor, request.target, XCB_ATOM_NONE, request.time);
  }
  connection_.flush();
}

void ClipboardManagerSelection::finish(std::uint64_t id, bool kept) {
  const auto found = waiting_.find(id);
  if (found == waiting_.end()) return;
  const Handover handover = found->second;
  waiting_.erase(found);
  if (kept) {
    // A side-effect target's result is an empty property of type NULL.
    xcb_change_property(connection_.get(), XCB_PROP_MODE_REPLACE, handover.requestor,
                        handover.property, connection_.atom("NULL"), 8, 0, nullptr);
  }
  notify(handover.requestor, connection_.atoms().saveTargets,
         kept ? handover.property : xcb_atom_t{XCB_ATOM_NONE}, handover.time);
  connection_.flush();
}

void ClipboardManagerSelection::notify(xcb_window_t requestor, xcb_atom_t target,
                                       xcb_atom_t property, xcb_timestamp_t time) {
  connection_.sendSelectionNotify(requestor, selection_, target, property, time);
}

}  // namespace ravelstash
