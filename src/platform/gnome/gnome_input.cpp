/*
 * Asks the shell extension's client afresh on every call and keeps no state of its own. Modifier
 * masks are translated from Clutter's bits to the program's flags, and key codes from virtual to
 * evdev before typing. Where no answer comes, callers get false, no flags, no window or an empty
 * list.
 */
#include "platform/gnome/gnome_input.h"

#include "platform/gnome/shell_extension_client.h"
#include "platform/xkb/evdev_key_table.h"

namespace ravelstash {
namespace {

// Clutter's modifier mask, as the shell reports the keys held.
constexpr std::uint32_t kClutterShift = 1u << 0;
constexpr std::uint32_t kClutterLock = 1u << 1;
constexpr std::uint32_t kClutterControl = 1u << 2;
constexpr std::uint32_t kClutterAlt = 1u << 3;  // Mod1
constexpr std::uint32_t kClutterMod4 = 1u << 6;
constexpr std::uint32_t kClutterSuper = 1u << 26;

}  // namespace

// Any answer will do, even a mask of 0 with no key held: only a missing one means the extension is
// not there.
bool GnomeInput::isTrusted() { return client_.modifiers().has_value(); }

std::uint32_t GnomeInput::currentModifierFlags() {
  using namespace modifier_flags;
  const std::uint32_t mask = client_.modifiers().value_or(0);
  std::uint32_t flags = 0;
  if (mask & kClutterShift) flags |= kShift;
  if (mask & kClutterLock) flags |= kCapsLock;
  // Control reads as kCommand, so Control with Shift, mask 0x5, gives kCommand | kShift.
  if (mask & kClutterControl) flags |= kCommand;
  if (mask & kClutterAlt) flags |= kOption;
  // The Super key may show as Mod4 or as Clutter's own Super bit; either is enough.
  if (mask & (kClutterMod4 | kClutterSuper)) flags |= kControl;
  return flags;
}

bool GnomeInput::postKeyStroke(std::uint16_t keyCode, std::uint32_t modifierFlags) {
  const std::optional<std::uint16_t> evdev = evdevFromVirtual(keyCode);
  // A key without an evdev code gives false, and nothing is typed.
  return evdev && client_.keyStroke(*evdev, evdevModifierKeys(modifierFlags));
}

std::optional<WindowRef> GnomeInput::frontmostWindow() {
  const std::uint64_t window = client_.frontWindow();
  if (window == 0) return std::nullopt;
  return WindowRef{window};
}

bool GnomeInput::isActive(WindowRef window) {
  const auto info = client_.windowInfo(window.id);
  return info && info->focused;
}

void GnomeInput::activate(WindowRef window) { client_.activate(window.id); }

std::vector<std::string> GnomeInput::windowClassNames(WindowRef window) {
  const auto info = client_.windowInfo(window.id);
  if (!info || info->windowClass.empty()) return {};
  return {info->windowClass};
}

}  // namespace ravelstash
