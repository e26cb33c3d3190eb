// HotkeyManager: keeps the shortcut of the settings registered system-wide and reports presses.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "platform/deferred_work.h"
#include "platform/hotkey_service.h"
#include "settings/hotkey.h"
#include "settings/observable.h"

namespace ravelstash {

class Settings;

class HotkeyManager {
 public:
  // Identifies this program's registrations to its own handler ("RvSt").
  static constexpr std::uint32_t kSignature = 0x52765374;

  // Registers the stored shortcut, then follows changes of it and suspends it while a new
  // one is being recorded.
  HotkeyManager(Settings& settings, HotkeyService& service, MainQueue& queue);
  ~HotkeyManager();
  HotkeyManager(const HotkeyManager&) = delete;
  HotkeyManager& operator=(const HotkeyManager&) = delete;

  // Called on a later turn of the event loop, once per press of the shortcut.
  std::function<void()> onHotkey;

  // Replaces the current registration with `hotkey`, or with the shortcut of the settings.
  void registerHotkey(std::optional<Hotkey> hotkey = std::nullopt);

  bool isRegistered() const { return hotKeyRef_ != nullptr; }

  // Where the desktop keeps the trigger: opens its settings of the shortcut, or says where they
  // are.
  void configure();

 private:
  void take(const HotkeyService::Report& report);
  void unregister();
  bool handle(std::optional<HotkeyId> id);

  Settings& settings_;
  HotkeyService& service_;
  std::unique_ptr<HotkeyHandle> hotKeyRef_;
  std::unique_ptr<HotkeyHandle> eventHandlerRef_;
  // Presses whose callback has not run yet; dropped with the manager.
  DeferredWork pendingPresses_;
  Cancellables cancellables_;
};

}  // namespace ravelstash
