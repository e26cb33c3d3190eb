// WaylandHotkeyService: system-wide shortcuts on a Wayland desktop that offers a program no way
// to have one (no sway to bind in, no GlobalShortcuts portal).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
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
  // The name a key binding gives the key at a stored virtual code ("v", "F5").
  using KeyNames = std::function<std::optional<std::string>(std::uint16_t)>;

  // Any compositor: the user binds the command in its keyboard settings.
  WaylandHotkeyService() = default;
  // labwc, whose key bindings are the user's rc.xml: the line to add there, for the combination
  // and `toggleCommand`, is shown and logged.
  WaylandHotkeyService(KeyNames keyNames, std::string toggleCommand);

  // The handler is kept, and never called.
  std::unique_ptr<HotkeyHandle> installHandler(Handler handler) override;

  // Fails with kStatusUnsupported, logging what to bind in the compositor instead.
  std::variant<std::unique_ptr<HotkeyHandle>, std::int32_t> registerHotkey(
      std::uint32_t keyCode, std::uint32_t carbonModifiers, HotkeyId id) override;

  // labwc's rc.xml line for the combination; empty elsewhere, or for a key without a name.
  std::string instructions(std::uint32_t keyCode, std::uint32_t carbonModifiers) const override;

  std::string note() const override;
  // The note says it all.
  std::string refusal(std::int32_t) const override { return {}; }

  // The <keybind> element of labwc's rc.xml that runs `command` on the combination.
  static std::optional<std::string> labwcKeybind(std::uint32_t keyCode,
                                                 std::uint32_t carbonModifiers,
                                                 const KeyNames& keyNames,
                                                 const std::string& command);

 private:
  KeyNames keyNames_;  // set on labwc only
  std::string toggleCommand_;
  std::string logged_;       // the last rc.xml line logged, so that each is logged once
  bool toldToBind_ = false;  // the sentence for other compositors, logged once
};

}  // namespace ravelstash
