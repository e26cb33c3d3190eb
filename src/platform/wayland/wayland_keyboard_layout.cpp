#include "platform/wayland/wayland_keyboard_layout.h"

#include <unistd.h>
#include <wayland-client.h>

#include <cstring>
#include <functional>

#include "platform/log.h"
#include "platform/wayland/keymap_file.h"
#include "platform/wayland/wayland_connection.h"
#include "platform/xkb/xkb_key_text.h"

namespace ravelstash {
namespace {

constexpr Logger kLogger{"keyboard"};

// wl_keyboard.release came with version 3; older keyboards are destroyed on our side only.
constexpr std::uint32_t kReleaseVersion = 3;

}  // namespace

WaylandKeyboardLayout::WaylandKeyboardLayout(WaylandConnection& connection)
    : connection_(connection), context_(xkb_context_new(XKB_CONTEXT_NO_FLAGS)) {
  // Without a context no keymap could be compiled, so no callback is set and no keyboard is taken:
  // every lookup then finds no state.
  if (!context_) {
    kLogger.error("Cannot make an xkbcommon context; key names fall back to numbers");
    return;
  }
  connection_.onSeatCapabilities = [this](std::uint32_t capabilities) {
    seatCapabilitiesChanged(capabilities);
  };
  // Takes the keyboard of a seat that already had one before the callback was set.
  seatCapabilitiesChanged(connection_.seatCapabilities());
}

WaylandKeyboardLayout::~WaylandKeyboardLayout() {
  connection_.onSeatCapabilities = nullptr;
  releaseKeyboard();
}

std::optional<std::string> WaylandKeyboardLayout::translate(std::uint16_t keyCode) {
  if (!groupOnly_) {
    if (!missingLogged_) {
      kLogger.info("No keymap from the Wayland compositor yet; key names fall back to numbers");
      missingLogged_ = true;
    }
    return std::nullopt;
  }
  return xkbKeyText(groupOnly_.get(), keyCode);
}

std::optional<std::string> WaylandKeyboardLayout::keyName(std::uint16_t keyCode) {
  return xkbKeyName(groupOnly_.get(), keyCode);
}

void WaylandKeyboardLayout::seatCapabilitiesChanged(std::uint32_t capabilities) {
  const bool hasKeyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
  // Capabilities can be told again for another reason, such as a pointer being plugged in; a
  // second keyboard object must not replace the one held.
  if (hasKeyboard == (keyboard_ != nullptr) || connection_.seat() == nullptr) return;
  if (!hasKeyboard) {
    // The keymap the user last had stays the best guess until another keyboard comes.
    releaseKeyboard();
    return;
  }
  keyboard_ = wl_seat_get_keyboard(connection_.seat());
  // Static because libwayland keeps the pointer to the listener rather than a copy.
  static const wl_keyboard_listener listener = {
      .keymap =
          [](void* data, wl_keyboard*, std::uint32_t format, int fd, std::uint32_t size) {
            static_cast<WaylandKeyboardLayout*>(data)->keymapReceived(format, fd, size);
          },
      .enter = [](void*, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) {},
      .leave = [](void*, wl_keyboard*, std::uint32_t, wl_surface*) {},
      .key = [](void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {},
      .modifiers =
          [](void* data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
             std::uint32_t group) {
            static_cast<WaylandKeyboardLayout*>(data)->groupChanged(group);
          },
      .repeat_info = [](void*, wl_keyboard*, std::int32_t, std::int32_t) {},
  };
  wl_keyboard_add_listener(keyboard_, &listener, this);
  connection_.flush();
}

void WaylandKeyboardLayout::keymapReceived(std::uint32_t format, int fd, std::uint32_t size) {
  // Whatever happens below, the descriptor is ours to close.
  struct Closer {
    int fd;
    ~Closer() { close(fd); }
  } closer{fd};
  KeymapFile keymapFile = readKeymapFile(format, fd, size);
  if (!keymapFile.text) {
    kLogger.error("The Wayland compositor sent " + keymapFile.error +
                  "; key names keep the previous layout");
    return;
  }
  const std::string& text = *keymapFile.text;
  const std::size_t digest = std::hash<std::string>{}(text);
  if (groupOnly_ && digest == keymapDigest_) return;
  XkbKeymapPtr keymap{xkb_keymap_new_from_buffer(context_.get(), text.data(), text.size(),
                                                 XKB_KEYMAP_FORMAT_TEXT_V1,
                                                 XKB_KEYMAP_COMPILE_NO_FLAGS)};
  XkbStatePtr state{keymap ? xkb_state_new(keymap.get()) : nullptr};
  if (!state) {
    kLogger.error(
        "The keymap the Wayland compositor sent does not compile; key names keep the "
        "previous layout");
    return;
  }
  if (!hasControlKey(keymap.get())) {
    kLogger.debug(
        "A keymap without a Ctrl key, from a program typing text; key names keep the "
        "previous layout");
    return;
  }
  groupOnly_ = std::move(state);
  keymapDigest_ = digest;
  if (group_ >= xkb_keymap_num_layouts(keymap.get())) group_ = 0;
  xkb_state_update_mask(groupOnly_.get(), 0, 0, 0, 0, 0, group_);
  missingLogged_ = false;
  kLogger.debug("Keymap from the Wayland compositor: " +
                std::to_string(xkb_keymap_num_layouts(keymap.get())) + " layouts");
}

void WaylandKeyboardLayout::groupChanged(std::uint32_t group) {
  // Remembered even before there is a state; the next keymap then starts in this group.
  group_ = group;
  if (groupOnly_) xkb_state_update_mask(groupOnly_.get(), 0, 0, 0, 0, 0, group_);
}

void WaylandKeyboardLayout::releaseKeyboard() {
  if (!keyboard_) return;
  if (wl_keyboard_get_version(keyboard_) >= kReleaseVersion) {
    wl_keyboard_release(keyboard_);
  } else {
    wl_keyboard_destroy(keyboard_);
  }
  // Null lets a later capability change take a new keyboard, and makes a second release do
  // nothing.
  keyboard_ = nullptr;
  connection_.flush();
}

}  // namespace ravelstash
