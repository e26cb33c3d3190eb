// WaylandInputSynthesizer: key strokes into other programs' windows on Wayland, which a client
// cannot type without a virtual-keyboard protocol.
#pragma once

#include <cstdint>

#include "platform/input_synthesizer.h"

namespace ravelstash {

// Says truthfully that it cannot type, so that a chosen entry is copied only and the settings
// show that pasting is not possible.
class WaylandInputSynthesizer : public InputSynthesizer {
 public:
  bool isTrusted() override { return false; }
  // Only the window with the keyboard hears the modifiers, and that is never ours while the
  // user holds them for a paste: none known.
  std::uint32_t currentModifierFlags() override { return 0; }
  bool postKeyStroke(std::uint16_t, std::uint32_t) override { return false; }
};

}  // namespace ravelstash
