#include "platform/wayland/wayland_input_synthesizer.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <vector>

#include "fake-input-client-protocol.h"
#include "platform/log.h"
#include "platform/wayland/keymap_file.h"
#include "platform/wayland/wayland_connection.h"
#include "platform/xkb/evdev_key_table.h"
#include "platform/xkb/xkb_ptr.h"
#include "virtual-keyboard-unstable-v1-client-protocol.h"

namespace ravelstash {
namespace {

constexpr Logger kLogger{"paste"};

// The fake-input version that has keyboard keys.
constexpr std::uint32_t kFakeInputKeyboardVersion = 4;

// The protocol's time stamps are 32 bits wide and have no defined starting point, so a steady
// clock will do; the count wraps after 2^32 ms, about 49.7 days.
std::uint32_t milliseconds() {
  return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now().time_since_epoch())
                                        .count());
}

// The keymap text in an anonymous file, as the protocol passes keymaps; -1 on failure.
int keymapFile(const std::string& text) {
  const int fd = memfd_create("ravelstash-keymap", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (fd < 0) return -1;
  // The size sent counts the terminating NUL, which xkbcommon expects.
  const std::size_t size = text.size() + 1;
  // A write may take fewer bytes than asked, hence the loop. `c_str()` has its NUL at index
  // `text.size()`, so reading `size` bytes stays inside the string.
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = write(fd, text.c_str() + done, size - done);
    if (n <= 0) {
      close(fd);
      return -1;
    }
    done += static_cast<std::size_t>(n);
  }
  return fd;
}

}  // namespace

// Only what typing needs: the compiled keymap, which holds every key of every layout, is
// dropped once its modifiers are read, and the text once the compositor has it.
struct WaylandInputSynthesizer::Keymap {
  std::string text;                                          // still to upload
  std::uint32_t control = 0, shift = 0, alt = 0, super = 0;  // modifier masks
};

WaylandInputSynthesizer::WaylandInputSynthesizer(const std::string& displayName)
    : connection_(WaylandConnection::open(displayName)) {
  if (!connection_ || !connection_->seat()) return;
  auto* manager = static_cast<zwp_virtual_keyboard_manager_v1*>(
      connection_->bind(zwp_virtual_keyboard_manager_v1_interface, 1));
  if (!manager) {
    // KWin's keys are typed by code, modifiers included, in the user's own keymap.
    const auto fakeInput = connection_->global(org_kde_kwin_fake_input_interface.name);
    // `bind` would settle for a lower version, on which the key request does not exist, so the
    // version is checked beforehand.
    if (fakeInput && fakeInput->version >= kFakeInputKeyboardVersion) {
      fakeInput_ = static_cast<org_kde_kwin_fake_input*>(
          connection_->bind(org_kde_kwin_fake_input_interface, kFakeInputKeyboardVersion));
      org_kde_kwin_fake_input_authenticate(fakeInput_, "Ravelstash",
                                           "Paste the clipboard entry you choose");
      // Waits until KWin has handled the authentication, so that it precedes any stroke.
      connection_->roundtrip();
      return;
    }
    // KWin shows its other protocols to every client.
    onKWin_ = connection_->global("org_kde_kwin_server_decoration_manager").has_value();
    kLogger.info(onKWin_ ? "KWin grants this program no fake input (only the installed one, "
                           "through its desktop entry): chosen entries are put on the clipboard "
                           "for you to paste"
                         : "The compositor offers no virtual keyboard: chosen entries are put on "
                           "the clipboard for you to paste");
    return;
  }
  // The user's keymap, if the seat has a keyboard: it is sent at once.
  if (connection_->seatCapabilities() & WL_SEAT_CAPABILITY_KEYBOARD) {
    seatKeyboard_ = wl_seat_get_keyboard(connection_->seat());
    static const wl_keyboard_listener listener = {
        .keymap =
            [](void* data, wl_keyboard*, std::uint32_t format, std::int32_t fd,
               std::uint32_t size) {
              auto* self = static_cast<WaylandInputSynthesizer*>(data);
              KeymapFile keymap = readKeymapFile(format, fd, size);
              // The event hands the descriptor over to the client and `readKeymapFile` leaves it
              // open; without this, each keymap change would leak one.
              close(fd);
              if (keymap.text) {
                self->useKeymap(std::move(*keymap.text));
              } else {
                kLogger.error("The Wayland compositor sent " + keymap.error +
                              "; the virtual keyboard keeps its keymap");
              }
            },
        .enter = [](void*, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) {},
        .leave = [](void*, wl_keyboard*, std::uint32_t, wl_surface*) {},
        .key = [](void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t,
                  std::uint32_t) {},
        .modifiers = [](void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t,
                        std::uint32_t, std::uint32_t) {},
        .repeat_info = [](void*, wl_keyboard*, std::int32_t, std::int32_t) {},
    };
    wl_keyboard_add_listener(seatKeyboard_, &listener, this);
    // Brings in the keymap event, so `keymap_` tells below whether a usable keymap came.
    connection_->roundtrip();
  }
  // Reached without a keymap when the seat has no keyboard or its keymap was unusable. Null names
  // make xkbcommon compile its default layout, which is then printed as text because that is the
  // form the compositor takes.
  if (!keymap_) {
    const XkbContextPtr context{xkb_context_new(XKB_CONTEXT_NO_FLAGS)};
    const XkbKeymapPtr defaults{
        context ? xkb_keymap_new_from_names(context.get(), nullptr, XKB_KEYMAP_COMPILE_NO_FLAGS)
                : nullptr};
    if (defaults) {
      char* text = xkb_keymap_get_as_string(defaults.get(), XKB_KEYMAP_FORMAT_TEXT_V1);
      if (text) {
        // The parameter is a std::string, so the text is copied and the C string can be freed
        // afterwards.
        useKeymap(text);
        std::free(text);
      }
    }
  }
  if (!keymap_) {
    kLogger.error("No keyboard map to type with: chosen entries are put on the clipboard only");
    zwp_virtual_keyboard_manager_v1_destroy(manager);
    return;
  }
  keyboard_ = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(manager, connection_->seat());
  zwp_virtual_keyboard_manager_v1_destroy(manager);
  // `useKeymap` ran while `keyboard_` was still null and so uploaded nothing. The keymap has to go
  // out before any key, since a key sent without one is a protocol error.
  uploadKeymap();
  connection_->roundtrip();
}

WaylandInputSynthesizer::~WaylandInputSynthesizer() {
  if (keyboard_) zwp_virtual_keyboard_v1_destroy(keyboard_);
  if (fakeInput_) org_kde_kwin_fake_input_destroy(fakeInput_);
  if (seatKeyboard_) wl_keyboard_destroy(seatKeyboard_);
  // The destroy requests are only queued; this sends them before the `connection_` member closes
  // the display. The proxies above must be gone by then.
  if (connection_) connection_->flush();
}

void WaylandInputSynthesizer::useKeymap(std::string text) {
  // The seat reports our own keymap back once the virtual keyboard is in use: nothing to do.
  const std::size_t digest = std::hash<std::string>{}(text);
  if (keymap_ && digest == keymapDigest_) {
    if (keyboard_) uploadKeymap();  // one that could not be passed before
    return;
  }
  const XkbContextPtr context{xkb_context_new(XKB_CONTEXT_NO_FLAGS)};
  if (!context) return;
  XkbKeymapPtr keymap{xkb_keymap_new_from_string(
      context.get(), text.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS)};
  if (!keymap) {
    kLogger.error("The seat's keyboard map could not be read");
    return;
  }
  if (!hasControlKey(keymap.get())) {
    kLogger.debug(
        "A keymap without a Ctrl key, from a program typing text; the paste keystroke "
        "keeps the previous one");
    return;
  }
  auto mask = [&keymap](const char* name) -> std::uint32_t {
    const xkb_mod_index_t index = xkb_keymap_mod_get_index(keymap.get(), name);
    return index == XKB_MOD_INVALID ? 0 : 1u << index;
  };
  auto next = std::make_unique<Keymap>();
  next->control = mask(XKB_MOD_NAME_CTRL);
  next->shift = mask(XKB_MOD_NAME_SHIFT);
  next->alt = mask(XKB_MOD_NAME_ALT);
  next->super = mask(XKB_MOD_NAME_LOGO);
  next->text = std::move(text);
  keymap_ = std::move(next);
  keymapDigest_ = digest;
  if (keyboard_) uploadKeymap();
}

void WaylandInputSynthesizer::uploadKeymap() {
  if (keymap_->text.empty()) return;  // the compositor has it
  const int fd = keymapFile(keymap_->text);
  if (fd < 0) {
    kLogger.error(std::string("Cannot pass the keyboard map to the compositor: ") +
                  std::strerror(errno));
    return;
  }
  zwp_virtual_keyboard_v1_keymap(keyboard_, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd,
                                 static_cast<std::uint32_t>(keymap_->text.size() + 1));
  close(fd);
  std::string().swap(keymap_->text);
  uploaded_ = true;
}

bool WaylandInputSynthesizer::isTrusted() {
  // Both pointers are set only after `connection_` was found non-null, so the left side guards the
  // dereference.
  return (keyboard_ || fakeInput_) && !connection_->broken();
}

bool WaylandInputSynthesizer::postKeyStroke(std::uint16_t keyCode, std::uint32_t modifierFlags) {
  if (!isTrusted()) return false;
  connection_->processEvents();  // a keymap the user switched to since
  const std::optional<std::uint16_t> evdev = evdevFromVirtual(keyCode);
  if (!evdev) return false;
  const bool posted = keyboard_ ? strokeWithVirtualKeyboard(*evdev, modifierFlags)
                                : strokeWithFakeInput(*evdev, modifierFlags);
  // The roundtrip waits until the compositor has processed the stroke and fails if the connection
  // broke. True does not say that the target window acted on it.
  return posted && connection_->roundtrip();
}

bool WaylandInputSynthesizer::strokeWithVirtualKeyboard(std::uint16_t evdev,
                                                        std::uint32_t modifierFlags) {
  if (!uploaded_) return false;
  std::uint32_t mods = 0;
  if (modifierFlags & modifier_flags::kCommand) mods |= keymap_->control;
  if (modifierFlags & modifier_flags::kShift) mods |= keymap_->shift;
  if (modifierFlags & modifier_flags::kOption) mods |= keymap_->alt;
  if (modifierFlags & modifier_flags::kControl) mods |= keymap_->super;
  // The target sees this keyboard's own state: exactly these modifiers, whatever the user holds.
  zwp_virtual_keyboard_v1_modifiers(keyboard_, mods, 0, 0, 0);
  const std::uint32_t time = milliseconds();
  zwp_virtual_keyboard_v1_key(keyboard_, time, evdev, WL_KEYBOARD_KEY_STATE_PRESSED);
  zwp_virtual_keyboard_v1_key(keyboard_, time, evdev, WL_KEYBOARD_KEY_STATE_RELEASED);
  zwp_virtual_keyboard_v1_modifiers(keyboard_, 0, 0, 0, 0);
  return true;
}

bool WaylandInputSynthesizer::strokeWithFakeInput(std::uint16_t evdev,
                                                  std::uint32_t modifierFlags) {
  // Fake input has no request for modifier state, so modifiers are pressed as real keys around the
  // stroke.
  const std::vector<std::uint16_t> held = evdevModifierKeys(modifierFlags);
  for (const std::uint32_t key : held) {
    org_kde_kwin_fake_input_keyboard_key(fakeInput_, key, WL_KEYBOARD_KEY_STATE_PRESSED);
  }
  org_kde_kwin_fake_input_keyboard_key(fakeInput_, evdev, WL_KEYBOARD_KEY_STATE_PRESSED);
  org_kde_kwin_fake_input_keyboard_key(fakeInput_, evdev, WL_KEYBOARD_KEY_STATE_RELEASED);
  // Releases in reverse order, so each modifier outlasts those pressed after it: held keys A and B
  // give A down, B down, key down, key up, B up, A up.
  for (auto key = held.rbegin(); key != held.rend(); ++key) {
    org_kde_kwin_fake_input_keyboard_key(fakeInput_, *key, WL_KEYBOARD_KEY_STATE_RELEASED);
  }
  return true;
}

}  // namespace ravelstash
