/*
 * Translates modifier bits through one shared table, so that both directions agree on which X
 * modifier stands for which role.
 */
#include "platform/x11/modifier_masks.h"

#include <array>

#include "platform/input_synthesizer.h"

namespace ravelstash::modifier_masks {
namespace {

struct Role {
  std::uint32_t carbon;
  std::uint32_t flag;
  std::uint16_t mask;
};

// Each row needs a mask bit of its own, or toFlags would report two roles for one modifier.
constexpr std::array kRoles = {
    Role{kCarbonCommand, modifier_flags::kCommand, XCB_MOD_MASK_CONTROL},
    Role{kCarbonShift, modifier_flags::kShift, XCB_MOD_MASK_SHIFT},
    Role{kCarbonOption, modifier_flags::kOption, XCB_MOD_MASK_1},
    Role{kCarbonControl, modifier_flags::kControl, kSuperMask},
};

}  // namespace

std::uint16_t fromCarbon(std::uint32_t carbonModifiers) {
  std::uint16_t mask = 0;
  for (const Role& role : kRoles) {
    if (carbonModifiers & role.carbon) mask |= role.mask;
  }
  return mask;
}

std::uint16_t fromFlags(std::uint32_t modifierFlags) {
  std::uint16_t mask = 0;
  for (const Role& role : kRoles) {
    if (modifierFlags & role.flag) mask |= role.mask;
  }
  return mask;
}

std::uint32_t toFlags(std::uint16_t mask) {
  // Caps Lock has no row in kRoles, so it is added here and lost on the way back: Lock with
  // Control gives kCapsLock and kCommand, from which fromFlags yields Control alone.
  std::uint32_t flags = (mask & XCB_MOD_MASK_LOCK) ? modifier_flags::kCapsLock : 0;
  for (const Role& role : kRoles) {
    if (mask & role.mask) flags |= role.flag;
  }
  return flags;
}

}  // namespace ravelstash::modifier_masks
