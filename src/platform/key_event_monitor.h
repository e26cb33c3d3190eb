// KeyEventMonitor: the program's own key presses, seen before its windows handle them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace ravelstash {

struct KeyEvent {
  std::uint16_t keyCode = 0;        // stored virtual key code
  std::uint32_t modifierFlags = 0;  // modifier_flags bits
  std::string characters;           // typed text ignoring modifiers but Shift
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
