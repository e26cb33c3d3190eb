/*
 * Turns a key code and modifier bits into a sway `bindcode` command, and takes it back with
 * `unbindcode` when the returned handle is destroyed. The handle shares the IPC connection with
 * the service, so it can still unbind after the service is gone.
 */
#include "platform/wayland/sway_hotkey_service.h"

#include "platform/log.h"
#include "platform/wayland/sway_ipc.h"
#include "platform/xkb/evdev_key_table.h"

namespace ravelstash {
namespace {

constexpr Logger kLogger{"hotkey"};

// sway's key codes are X key codes: evdev plus eight.
constexpr std::uint32_t kEvdevOffset = 8;

}  // namespace

class SwayHotkeyService::Binding : public HotkeyHandle {
 public:
  Binding(std::shared_ptr<SwayIpc> ipc, std::string name)
      : ipc_(std::move(ipc)), name_(std::move(name)) {}
  // A Binding is made only after sway accepted the command, so there is something to remove. A
  // destructor cannot return the failure, so it is logged.
  ~Binding() override {
    if (const auto error = ipc_->run("unbindcode " + name_)) {
      kLogger.error("sway did not remove the shortcut's binding " + name_ + ": " + *error);
    }
  }

 private:
  std::shared_ptr<SwayIpc> ipc_;
  std::string name_;
};

SwayHotkeyService::SwayHotkeyService(std::unique_ptr<SwayIpc> ipc, std::string toggleCommand)
    : ipc_(std::move(ipc)), toggleCommand_(std::move(toggleCommand)) {}

SwayHotkeyService::~SwayHotkeyService() = default;

// The handler is dropped and the handle is a plain one with nothing to undo.
std::unique_ptr<HotkeyHandle> SwayHotkeyService::installHandler(Handler) {
  return std::make_unique<HotkeyHandle>();
}

std::string SwayHotkeyService::bindingName(std::uint32_t keyCode, std::uint32_t carbonModifiers) {
  // The table takes 16 bits. Without the range check the cast would wrap 0x10009 to 9 and bind
  // another key.
  const auto evdev =
      keyCode <= 0xffff ? evdevFromVirtual(static_cast<std::uint16_t>(keyCode)) : std::nullopt;
  if (!evdev) return {};
  std::string name;
  // Command becomes Ctrl and Control becomes Mod4. Both together on evdev key 47 give
  // "Ctrl+Mod4+55", since 47 + 8 = 55.
  if (carbonModifiers & carbon_modifiers::kCommand) name += "Ctrl+";
  if (carbonModifiers & carbon_modifiers::kShift) name += "Shift+";
  if (carbonModifiers & carbon_modifiers::kOption) name += "Mod1+";
  if (carbonModifiers & carbon_modifiers::kControl) name += "Mod4+";
  return name + std::to_string(*evdev + kEvdevOffset);
}

std::variant<std::unique_ptr<HotkeyHandle>, std::int32_t> SwayHotkeyService::registerHotkey(
    std::uint32_t keyCode, std::uint32_t carbonModifiers, HotkeyId) {
  const std::string name = bindingName(keyCode, carbonModifiers);
  if (name.empty()) return kStatusNoSuchKey;
  // --no-repeat: a held shortcut toggles once, as a key grab does.
  if (const auto error = ipc_->run("bindcode --no-repeat " + name + " exec " + toggleCommand_)) {
    kLogger.error("sway did not bind the shortcut " + name + ": " + *error);
    return kStatusRefused;
  }
  kLogger.info("The shortcut is bound in sway as " + name);
  return std::make_unique<Binding>(ipc_, name);
}

}  // namespace ravelstash
