// WaylandHotkeyService: system-wide shortcuts on a Wayland desktop that offers a program no way
// to have one (no sway to bind in, no GlobalShortcuts portal).
#pragma once

#include <cstdint>
#include <memory>
#include <variant>

#include "platform/hotkey_service.h"
#include "platform/translate.h"

namespace ravelstash {

// Registrations fail and say how the user gets the shortcut instead: a binding in the
// compositor's settings that runs `ravelstash --toggle`.
class WaylandHotkeyService : public HotkeyService {
 public:
  // Status of every registration: the desktop offers no way to have a shortcut.
  static constexpr std::int32_t kStatusUnsupported = -3;

  // The handler is kept, and never called.
  std::unique_ptr<HotkeyHandle> installHandler(Handler handler) override;

  // Fails with kStatusUnsupported, logging what to bind in the compositor instead.
  std::variant<std::unique_ptr<HotkeyHandle>, std::int32_t> registerHotkey(
      std::uint32_t keyCode, std::uint32_t carbonModifiers, HotkeyId id) override;

  std::string note() const override {
    return translate("WaylandHotkeyService",
                     "This desktop lets no program set a global shortcut: bind a key to "
                     "\"ravelstash --toggle\" in its keyboard settings.");
  }
  // The note says it all.
  std::string refusal(std::int32_t) const override { return {}; }
};

}  // namespace ravelstash
