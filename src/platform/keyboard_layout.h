// KeyboardLayout: what the keys type on the user's current keyboard layout.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace ravelstash {

class KeyboardLayout {
 public:
  virtual ~KeyboardLayout() = default;

  // The text the key at a stored virtual key code types on the current layout with no
  // modifier and no dead-key state; absent when it types nothing or the code has no key.
  virtual std::optional<std::string> translate(std::uint16_t keyCode) = 0;
};

}  // namespace ravelstash
