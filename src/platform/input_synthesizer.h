// InputSynthesizer: the live modifier state and synthetic key strokes.
#pragma once

#include <cstdint>
#include <string>

namespace ravelstash {

// Modifier flags of key events, as the logic counts them. On Linux Command is Ctrl, Option is
// Alt and Control is Super.
namespace modifier_flags {
inline constexpr std::uint32_t kCapsLock = 1u << 16;
inline constexpr std::uint32_t kShift = 1u << 17;
inline constexpr std::uint32_t kControl = 1u << 18;
inline constexpr std::uint32_t kOption = 1u << 19;
inline constexpr std::uint32_t kCommand = 1u << 20;
inline constexpr std::uint32_t kNumericPad = 1u << 21;
inline constexpr std::uint32_t kFunction = 1u << 23;
}  // namespace modifier_flags

class InputSynthesizer {
 public:
  virtual ~InputSynthesizer() = default;

  // Whether this program may type into other programs' windows.
  virtual bool isTrusted() = 0;

  // Why this program cannot type into other windows here, for the settings window while it
  // is not trusted.
  virtual std::string unavailableNote() const = 0;

  // How this desktop lets the program type into other windows, for the settings window while
  // it is trusted.
  virtual std::string accessNote() const = 0;

  // The modifier flags of the keys held down right now.
  virtual std::uint32_t currentModifierFlags() = 0;

  // Types the key at a stored virtual key code, down then up, with exactly `modifierFlags` and
  // no other modifier, whatever the user holds. False when the events could not be made.
  virtual bool postKeyStroke(std::uint16_t keyCode, std::uint32_t modifierFlags) = 0;
};

}  // namespace ravelstash
