// GnomeHotkeyService: the global shortcut in GNOME's Wayland session, bound in the shell by
// Ravelstash's GNOME Shell extension, which tells the program of each press.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/hotkey_handlers.h"
#include "platform/hotkey_service.h"
#include "platform/translate.h"

namespace ravelstash {

class ShellExtensionClient;

class GnomeHotkeyService : public HotkeyService {
 public:
  // Status when the extension did not answer.
  static constexpr std::int32_t kStatusNoAnswer = -2;
  static constexpr std::int32_t kStatusNoSuchKey = -1;

  // Through `client`, which must outlive it.
  explicit GnomeHotkeyService(ShellExtensionClient& client);
  ~GnomeHotkeyService() override;
  GnomeHotkeyService(const GnomeHotkeyService&) = delete;
  GnomeHotkeyService& operator=(const GnomeHotkeyService&) = delete;

  std::unique_ptr<HotkeyHandle> installHandler(Handler handler) override;
  // Binds the key by its code, in place of the one bound before; refused with
  // kStatusAlreadyTaken when the shell uses the combination. Unbound with the handle.
  std::variant<std::unique_ptr<HotkeyHandle>, std::int32_t> registerHotkey(
      std::uint32_t keyCode, std::uint32_t carbonModifiers, HotkeyId id) override;

  std::string note() const override {
    return translate("GnomeHotkeyService",
                     "Bound in GNOME Shell by Ravelstash's extension while Ravelstash runs.");
  }
  std::string refusal(std::int32_t status) const override;

  // X's modifier mask of a stored combination: Shift 1, Control 4, Mod1 8, Mod4 0x40.
  static std::uint32_t xModifierMask(std::uint32_t carbonModifiers);

 private:
  class Binding;

  void pressed();

  ShellExtensionClient& client_;
  HotkeyHandlers handlers_;
  std::optional<HotkeyId> bound_;  // the live binding's id
  std::string takenBy_;            // what held the last combination refused
};

}  // namespace ravelstash
