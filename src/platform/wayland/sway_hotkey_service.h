// SwayHotkeyService: the global shortcut as a sway key binding, made at run time through sway's
// IPC, that runs `ravelstash --toggle`; the running instance gets that request.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>

#include "platform/hotkey_service.h"
#include "platform/translate.h"

namespace ravelstash {

class SwayIpc;

class SwayHotkeyService : public HotkeyService {
 public:
  // Status when sway refused the binding or could not be asked (the log says why).
  static constexpr std::int32_t kStatusRefused = -3;
  static constexpr std::int32_t kStatusNoSuchKey = -1;

  // `toggleCommand` is what the binding runs, already quoted for sway.
  SwayHotkeyService(std::unique_ptr<SwayIpc> ipc, std::string toggleCommand);
  ~SwayHotkeyService() override;
  SwayHotkeyService(const SwayHotkeyService&) = delete;
  SwayHotkeyService& operator=(const SwayHotkeyService&) = delete;

  // Presses reach the program as toggle requests of a second start, not through handlers.
  std::unique_ptr<HotkeyHandle> installHandler(Handler handler) override;
  // Binds the key by its code, so that it follows the key's place, not its layout; removed with
  // the handle (or when sway ends).
  std::variant<std::unique_ptr<HotkeyHandle>, std::int32_t> registerHotkey(
      std::uint32_t keyCode, std::uint32_t carbonModifiers, HotkeyId id) override;

  std::string note() const override {
    return translate("SwayHotkeyService",
                     "Bound in sway while Ravelstash runs, in place of any binding of the same "
                     "keys.");
  }

  // sway's name of the combination, as `bindcode` takes it: "Ctrl+Mod4+55". Empty for a key
  // code without a key.
  static std::string bindingName(std::uint32_t keyCode, std::uint32_t carbonModifiers);

 private:
  class Binding;
  std::shared_ptr<SwayIpc> ipc_;
  std::string toggleCommand_;
};

}  // namespace ravelstash
