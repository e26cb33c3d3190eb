// KeyEventMonitor: the program's own key presses, seen before its windows handle them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ravelstash {

// Stands for a key whose meaning is none of the keys named by code (a letter, say).
inline constexpr std::uint16_t kNoNamedKey = 0xffff;

struct KeyEvent {
  std::uint16_t keyCode = 0;        // stored virtual key code of the key's position
  std::uint32_t modifierFlags = 0;  // modifier_flags bits
  std::string characters;           // typed text ignoring modifiers but Shift
  // What the key means in the keymap that sent it, as the stored code of the key with that
  // meaning on a usual keyboard: a virtual keyboard may put Return where Escape usually sits.
  // kNoNamedKey for a key of no such meaning; absent: the position's usual meaning.
  std::optional<std::uint16_t> namedKey;

  // The key that Return, Escape, the arrows and such act on.
  std::uint16_t meaning() const { return namedKey.value_or(keyCode); }
};

// Removes its monitor when destroyed.
class KeyMonitorHandle {
 public:
  virtual ~KeyMonitorHandle() = default;
};

class KeyEventMonitor {
 public:
  // Returns true when it used the key press up, which then reaches no window.
  using Handler = std::function<bool(const KeyEvent&)>;

  virtual ~KeyEventMonitor() = default;

  // Sees every key press of the program's windows; absent when monitoring is not possible.
  virtual std::unique_ptr<KeyMonitorHandle> addLocalMonitor(Handler handler) = 0;
};

}  // namespace ravelstash
