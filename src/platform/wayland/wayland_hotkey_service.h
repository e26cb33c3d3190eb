// WaylandHotkeyService: system-wide shortcuts on Wayland, where a program cannot grab keys.
#pragma once

#include <cstdint>
#include <memory>
#include <variant>

#include "platform/hotkey_service.h"

namespace ravelstash {

// Wayland gives no program the keys typed into other windows, so registrations fail and say
// how the user gets the shortcut instead: a compositor binding that runs `ravelstash --toggle`.
class WaylandHotkeyService : public HotkeyService {
 public:
  // Status of every registration: the session offers no way to grab keys.
  static constexpr std::int32_t kStatusUnsupported = -3;

  // The handler is kept, and never called.
  std::unique_ptr<HotkeyHandle> installHandler(Handler handler) override;

  // Fails with kStatusUnsupported, logging what to bind in the compositor instead.
  std::variant<std::unique_ptr<HotkeyHandle>, std::int32_t> registerHotkey(
      std::uint32_t keyCode, std::uint32_t carbonModifiers, HotkeyId id) override;
};

}  // namespace ravelstash
