// rs_wayland_keyboard FIFO: one virtual keyboard for the whole test, typing the keys named in
// FIFO, one name a line, and answering "typed NAME" once the compositor has handled each; a line
// "layout XKB_LAYOUT" gives the keyboard that layout ("layout de") and answers "layout XKB_LAYOUT".
// "swap Return Escape" gives it a keymap with Return and Escape on each other's keys, as a
// virtual keyboard may send, and types each name on its new key; it answers "swap Return Escape".
// "Ctrl+Super+v" holds the modifiers while it types the last key. "click X Y" clicks the left
// button at X Y of the output (1280x800) with a virtual pointer and answers "clicked X Y".
// One keyboard for the session: sway hands focused windows a new keymap whenever another
// keyboard types, and a fresh keyboard's first keys are lost on a seat that had none.
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "virtual-keyboard-unstable-v1-client-protocol.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

namespace {

// evdev codes (linux/input-event-codes.h) of the keys the tests type.
const std::map<std::string, std::uint32_t> kKeys = {
    {"Escape", 1},
    {"1", 2},
    {"2", 3},
    {"3", 4},
    {"BackSpace", 14},
    {"Return", 28},
    {"Up", 103},
    {"Down", 108},
    {"Delete", 111},
    {"F23", 193},
    // The letters, where the us layout has them.
    {"q", 16},
    {"w", 17},
    {"e", 18},
    {"r", 19},
    {"t", 20},
    {"y", 21},
    {"u", 22},
    {"i", 23},
    {"o", 24},
    {"p", 25},
    {"a", 30},
    {"s", 31},
    {"d", 32},
    {"f", 33},
    {"g", 34},
    {"h", 35},
    {"j", 36},
    {"k", 37},
    {"l", 38},
    {"z", 44},
    {"x", 45},
    {"c", 46},
    {"v", 47},
    {"b", 48},
    {"n", 49},
    {"m", 50},
};

// The modifiers a chord may hold: evdev code and xkb's modifier bit in the us keymap.
const std::map<std::string, std::pair<std::uint32_t, std::uint32_t>> kModifiers = {
    {"Shift", {42, 1u << 0}},
    {"Ctrl", {29, 1u << 2}},
    {"Alt", {56, 1u << 3}},
    {"Super", {125, 1u << 6}},
};

wl_seat* seat = nullptr;
zwp_virtual_keyboard_manager_v1* manager = nullptr;
zwlr_virtual_pointer_manager_v1* pointers = nullptr;

// The headless output's size, as scripts/headless-sway sets it.
constexpr std::uint32_t kOutputWidth = 1280, kOutputHeight = 800;
constexpr std::uint32_t kLeftButton = 0x110;  // BTN_LEFT

void global(void*, wl_registry* registry, std::uint32_t name, const char* interface,
            std::uint32_t) {
  if (std::strcmp(interface, wl_seat_interface.name) == 0 && seat == nullptr) {
    seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  } else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
    pointers = static_cast<zwlr_virtual_pointer_manager_v1*>(
        wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
  } else if (std::strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0) {
    manager = static_cast<zwp_virtual_keyboard_manager_v1*>(
        wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
  }
}

void globalRemove(void*, wl_registry*, std::uint32_t) {}

// In the keymap's text, the line of `key` with the keysym `from` replaced by `to`. xkbcommon
// 1.12 and later write keysyms as numbers ("0xff1b"), older ones by name ("Escape").
bool replaceSymbol(std::string& keymap, const std::string& key, const std::string& from,
                   const std::string& to) {
  const auto line = keymap.find("key " + key + " ");
  if (line == std::string::npos) return false;
  const auto end = keymap.find('\n', line);
  char number[16];
  std::snprintf(number, sizeof number, "0x%04x",
                xkb_keysym_from_name(from.c_str(), XKB_KEYSYM_NO_FLAGS));
  for (const std::string& written : {from, std::string(number)}) {
    const auto at = keymap.find(written, line);
    if (at == std::string::npos || at > end) continue;
    keymap.replace(at, written.size(), to);
    return true;
  }
  return false;
}

// The layout as text, in a file the compositor can map; `swapped`: Return and Escape trade keys.
int keymapFile(const std::string& layout, bool swapped, std::uint32_t& size) {
  xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  const xkb_rule_names names{"evdev", "pc105", layout.c_str(), "", ""};
  xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
  if (keymap == nullptr) return -1;
  char* made = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
  std::string text = made;
  std::free(made);
  if (swapped && !(replaceSymbol(text, "<ESC>", "Escape", "Return") &&
                   replaceSymbol(text, "<RTRN>", "Return", "Escape"))) {
    return -1;
  }
  size = static_cast<std::uint32_t>(text.size() + 1);
  const int fd = memfd_create("keymap", MFD_CLOEXEC);
  const bool written = fd >= 0 && write(fd, text.c_str(), size) == static_cast<ssize_t>(size);
  xkb_keymap_unref(keymap);
  xkb_context_unref(context);
  return written ? fd : -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: rs_wayland_keyboard FIFO\n");
    return 2;
  }
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "rs_wayland_keyboard: no Wayland display\n");
    return 1;
  }
  static const wl_registry_listener listener{global, globalRemove};
  wl_registry_add_listener(wl_display_get_registry(display), &listener, nullptr);
  wl_display_roundtrip(display);
  if (seat == nullptr || manager == nullptr) {
    std::fprintf(stderr, "rs_wayland_keyboard: the compositor offers no virtual keyboard\n");
    return 1;
  }
  zwp_virtual_keyboard_v1* keyboard =
      zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(manager, seat);
  std::string layout = "us";
  bool swapped = false;
  const auto upload = [&] {
    std::uint32_t size = 0;
    const int fd = keymapFile(layout, swapped, size);
    if (fd < 0) return false;
    zwp_virtual_keyboard_v1_keymap(keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, size);
    close(fd);
    return wl_display_roundtrip(display) >= 0;
  };
  // Made at once and kept, as the keyboard: a fresh device's first events may be lost.
  zwlr_virtual_pointer_v1* pointer =
      pointers ? zwlr_virtual_pointer_manager_v1_create_virtual_pointer(pointers, seat) : nullptr;
  if (!upload()) {
    std::fprintf(stderr, "rs_wayland_keyboard: cannot give the keyboard its keymap\n");
    return 1;
  }
  std::cout << "ready" << std::endl;

  std::ifstream names(argv[1]);
  std::uint32_t time = 0;
  for (std::string name; std::getline(names, name);) {
    if (name.starts_with("click ")) {
      std::uint32_t x = 0, y = 0;
      if (pointer == nullptr || std::sscanf(name.c_str(), "click %u %u", &x, &y) != 2) {
        std::cout << "unknown " << name << std::endl;
        continue;
      }
      zwlr_virtual_pointer_v1_motion_absolute(pointer, time += 10, x, y, kOutputWidth,
                                              kOutputHeight);
      zwlr_virtual_pointer_v1_frame(pointer);
      wl_display_roundtrip(display);  // the window has the pointer before the button goes down
      zwlr_virtual_pointer_v1_button(pointer, time += 10, kLeftButton,
                                     WL_POINTER_BUTTON_STATE_PRESSED);
      zwlr_virtual_pointer_v1_frame(pointer);
      zwlr_virtual_pointer_v1_button(pointer, time += 10, kLeftButton,
                                     WL_POINTER_BUTTON_STATE_RELEASED);
      zwlr_virtual_pointer_v1_frame(pointer);
      wl_display_roundtrip(display);
      std::cout << name.replace(0, 5, "clicked") << std::endl;
      continue;
    }
    if (name.starts_with("layout ") || name == "swap Return Escape") {
      if (name == "swap Return Escape") {
        swapped = true;
      } else {
        layout = name.substr(7);
      }
      if (!upload()) return 1;
      std::cout << name << std::endl;
      continue;
    }
    std::vector<std::pair<std::uint32_t, std::uint32_t>> held;
    std::string rest = name;
    for (auto plus = rest.find('+'); plus != std::string::npos && plus + 1 < rest.size();
         plus = rest.find('+')) {
      const auto modifier = kModifiers.find(rest.substr(0, plus));
      if (modifier == kModifiers.end()) break;
      held.push_back(modifier->second);
      rest = rest.substr(plus + 1);
    }
    if (swapped && (rest == "Return" || rest == "Escape")) {
      rest = rest == "Return" ? "Escape" : "Return";  // the key that now types it
    }
    const auto key = kKeys.find(rest);
    if (key == kKeys.end()) {
      std::cout << "unknown " << name << std::endl;
      continue;
    }
    std::uint32_t mask = 0;
    for (const auto& [code, bit] : held) {
      zwp_virtual_keyboard_v1_key(keyboard, time += 10, code, WL_KEYBOARD_KEY_STATE_PRESSED);
      zwp_virtual_keyboard_v1_modifiers(keyboard, mask |= bit, 0, 0, 0);
    }
    zwp_virtual_keyboard_v1_key(keyboard, time += 10, key->second, WL_KEYBOARD_KEY_STATE_PRESSED);
    zwp_virtual_keyboard_v1_key(keyboard, time += 10, key->second, WL_KEYBOARD_KEY_STATE_RELEASED);
    for (auto modifier = held.rbegin(); modifier != held.rend(); ++modifier) {
      zwp_virtual_keyboard_v1_key(keyboard, time += 10, modifier->first,
                                  WL_KEYBOARD_KEY_STATE_RELEASED);
      zwp_virtual_keyboard_v1_modifiers(keyboard, mask &= ~modifier->second, 0, 0, 0);
    }
    if (wl_display_roundtrip(display) < 0) return 1;
    std::cout << "typed " << name << std::endl;
  }
  zwp_virtual_keyboard_v1_destroy(keyboard);
  wl_display_roundtrip(display);
  wl_display_disconnect(display);
  return 0;
}
