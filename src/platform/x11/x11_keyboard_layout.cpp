#include "platform/x11/x11_keyboard_layout.h"

#include <xkbcommon/xkbcommon-x11.h>

#include "platform/log.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/xcb_ptr.h"
#include "platform/x11/xcb_xkb.h"
#include "platform/xkb/evdev_key_table.h"
#include "platform/xkb/xkb_key_text.h"

namespace ravelstash {
namespace {

constexpr Logger kLogger{"keyboard"};

// Any change of the keys' symbols, types or actions means the text of a key may differ.
constexpr std::uint16_t kMapParts =
    XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS | XCB_XKB_MAP_PART_MODIFIER_MAP |
    XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS | XCB_XKB_MAP_PART_KEY_ACTIONS |
    XCB_XKB_MAP_PART_VIRTUAL_MODS | XCB_XKB_MAP_PART_VIRTUAL_MOD_MAP;
constexpr std::uint16_t kNewKeyboardDetails =
    XCB_XKB_NKN_DETAIL_KEYCODES | XCB_XKB_NKN_DETAIL_GEOMETRY | XCB_XKB_NKN_DETAIL_DEVICE_ID;
// Only the group matters: translations are made without modifiers.
constexpr std::uint16_t kGroupParts =
    XCB_XKB_STATE_PART_GROUP_STATE | XCB_XKB_STATE_PART_GROUP_BASE |
    XCB_XKB_STATE_PART_GROUP_LATCH | XCB_XKB_STATE_PART_GROUP_LOCK;

}  // namespace

X11KeyboardLayout::X11KeyboardLayout(X11Connection& connection)
    : connection_(connection), context_(xkb_context_new(XKB_CONTEXT_NO_FLAGS)) {
  xcb_connection_t* c = connection_.get();
  if (!context_ ||
      !xkb_x11_setup_xkb_extension(c, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                   XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr,
                                   &firstEvent_, nullptr)) {
    kLogger.error("The X server has no usable XKB extension; key names fall back to numbers");
    return;
  }
  deviceId_ = xkb_x11_get_core_keyboard_device_id(c);
  if (deviceId_ < 0) {
    kLogger.error("The X server names no core keyboard; key names fall back to numbers");
    return;
  }

  xcb_xkb_select_events_details_t details{};
  details.affectNewKeyboard = kNewKeyboardDetails;
  details.newKeyboardDetails = kNewKeyboardDetails;
  details.affectState = kGroupParts;
  details.stateDetails = kGroupParts;
  const std::uint16_t events = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY |
                               XCB_XKB_EVENT_TYPE_MAP_NOTIFY | XCB_XKB_EVENT_TYPE_STATE_NOTIFY;
  const xcb_void_cookie_t selected =
      xcb_xkb_select_events_aux_checked(c, static_cast<xcb_xkb_device_spec_t>(deviceId_), events, 0,
                                        0, kMapParts, kMapParts, &details);
  if (XcbPtr<xcb_generic_error_t> error{xcb_request_check(c, selected)}) {
    kLogger.error("Cannot follow keyboard layout changes; key names fall back to numbers");
    return;
  }
  ready_ = true;
  connection_.addHandler(*this);
  connection_.processEvents();
}

X11KeyboardLayout::~X11KeyboardLayout() {
  if (ready_) connection_.removeHandler(*this);
}

std::optional<std::string> X11KeyboardLayout::translate(std::uint16_t keyCode) {
  if (!evdevFromVirtual(keyCode) || !ready_ || !refresh()) return std::nullopt;
  return xkbKeyText(groupOnly_.get(), keyCode);
}

void X11KeyboardLayout::handleEvent(const xcb_generic_event_t& event) {
  if ((event.response_type & 0x7f) != firstEvent_) return;
  // Every XKB event shares one event code and names its kind in the second byte.
  switch (event.pad0) {
    case XCB_XKB_NEW_KEYBOARD_NOTIFY:
    case XCB_XKB_MAP_NOTIFY:
      keymapStale_ = true;
      return;
    case XCB_XKB_STATE_NOTIFY:
      groupStale_ = true;
      return;
    default:
      return;
  }
}

bool X11KeyboardLayout::refresh() {
  if (!keymapStale_ && !groupStale_) return true;
  xcb_connection_t* c = connection_.get();
  const bool readKeymap = keymapStale_;
  // Cleared before reading: events handled after the replies may be newer than what they said,
  // and then mark it stale again.
  keymapStale_ = false;
  groupStale_ = false;

  XkbKeymapPtr keymap;
  std::optional<xkb_layout_index_t> group;
  if (readKeymap) {
    // A new keyboard may come with a new device id; the core keyboard is what the user types on.
    deviceId_ = xkb_x11_get_core_keyboard_device_id(c);
    if (deviceId_ >= 0) {
      keymap.reset(xkb_x11_keymap_new_from_device(context_.get(), c, deviceId_,
                                                  XKB_KEYMAP_COMPILE_NO_FLAGS));
    }
    if (keymap) {
      const XkbStatePtr server{xkb_x11_state_new_from_device(keymap.get(), c, deviceId_)};
      if (server) group = xkb_state_serialize_layout(server.get(), XKB_STATE_LAYOUT_EFFECTIVE);
    }
  } else {
    XcbPtr<xcb_xkb_get_state_reply_t> state{xcb_xkb_get_state_reply(
        c, xcb_xkb_get_state(c, static_cast<xcb_xkb_device_spec_t>(deviceId_)), nullptr)};
    if (state) group = state->group;
  }
  // The replies may have brought events along; they must not wait unseen in xcb's queue.
  connection_.processEvents();
  if (!group) {
    keymapStale_ = true;
    if (!failureLogged_) kLogger.error("Cannot read the keyboard layout from the X server");
    failureLogged_ = true;
    return false;
  }
  if (keymap) {
    XkbStatePtr groupOnly{xkb_state_new(keymap.get())};
    if (!groupOnly) {
      keymapStale_ = true;
      return false;
    }
    keymap_ = std::move(keymap);
    groupOnly_ = std::move(groupOnly);
  }
  xkb_state_update_mask(groupOnly_.get(), 0, 0, 0, 0, 0, *group);
  failureLogged_ = false;
  return true;
}

}  // namespace ravelstash
