/*
 * Holds at most one system registration and moves it along with the settings. Changes to the
 * shortcut and to the recording flag arrive as synchronous signals and end in registering or
 * unregistering; the outcome goes back into the settings as a problem text. Presses come in
 * through the installed handler and are queued before the callback runs.
 */
#include "shortcut/hotkey_manager.h"

#include <string>

#include "platform/log.h"
#include "settings/settings.h"

namespace ravelstash {
namespace {

constexpr Logger kLog("hotkey");
constexpr std::uint32_t kHotkeyId = 1;

}  // namespace

HotkeyManager::HotkeyManager(Settings& settings, HotkeyService& service, MainQueue& queue)
    : settings_(settings), service_(service), pendingPresses_(queue) {
  eventHandlerRef_ =
      service_.installHandler([this](std::optional<HotkeyId> id) { return handle(id); });
  // Registers directly, so both subscriptions drop the current value they are given on
  // subscribing.
  registerHotkey();
  settings_.hotkey.publisher()
      .dropFirst()
      .removeDuplicates()
      .sink([this](const Hotkey& hotkey) { registerHotkey(hotkey); })
      .store(cancellables_);
  settings_.isRecordingShortcut.publisher()
      .dropFirst()
      .removeDuplicates()
      .sink([this](bool recording) {
        if (recording) {
          unregister();
        } else {
          registerHotkey();
        }
      })
      .store(cancellables_);
}

HotkeyManager::~HotkeyManager() {
  // Subscriptions end first, so no settings change can register again during teardown.
  cancellables_.clear();
  unregister();
  eventHandlerRef_.reset();
}

void HotkeyManager::unregister() { hotKeyRef_.reset(); }

void HotkeyManager::registerHotkey(std::optional<Hotkey> hotkey) {
  // The old registration is released before the new attempt, so after a failure none is held.
  unregister();
  const Hotkey wanted = hotkey.value_or(settings_.hotkey.get());
  auto result =
      service_.registerHotkey(wanted.keyCode, wanted.carbonModifiers, {kSignature, kHotkeyId});
  if (auto* handle = std::get_if<std::unique_ptr<HotkeyHandle>>(&result)) {
    hotKeyRef_ = std::move(*handle);
    settings_.shortcutProblem = std::string();
    return;
  }
  const std::int32_t status = std::get<std::int32_t>(result);
  kLog.error("RegisterEventHotKey failed with status " + std::to_string(status));
  settings_.shortcutProblem = service_.refusal(status);
}

bool HotkeyManager::handle(std::optional<HotkeyId> id) {
  // False reports a press with no id or another signature as not handled here.
  if (!id || id->signature != kSignature) return false;
  pendingPresses_.post([this] {
    if (onHotkey) onHotkey();
  });
  return true;
}

}  // namespace ravelstash
