/*
 * Keeps one global shortcut registered to match the settings and turns its presses into calls of
 * onHotkey. The constructor installs the press handler and the report callback, registers the
 * stored shortcut, then follows two properties: a new shortcut replaces the registration, and
 * recording suspends it. Outcomes go back into the settings as texts, written by registerHotkey
 * from the immediate result and by take from the service's reports.
 */
#include "shortcut/hotkey_manager.h"

#include <string>

#include "platform/log.h"
#include "platform/translate.h"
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
  // In place before the first registration, so a report made during it is not missed.
  service_.onReport([this](const HotkeyService::Report& report) { take(report); });
  registerHotkey();
  // Subscribing delivers the current value, which dropFirst discards because that shortcut was
  // registered just above. The new value is passed as an argument: subscribers run before the
  // property stores it, so settings_.hotkey.get() would still give the old one.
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
  // Reports and setting changes are cut off first, so neither can act on the manager or register
  // again during teardown.
  service_.onReport(nullptr);
  cancellables_.clear();
  unregister();
  eventHandlerRef_.reset();
}

void HotkeyManager::unregister() { hotKeyRef_.reset(); }

void HotkeyManager::registerHotkey(std::optional<Hotkey> hotkey) {
  unregister();
  const Hotkey wanted = hotkey.value_or(settings_.hotkey.get());
  // Written before registering, so that a report arriving during the call has the last word on the
  // status.
  settings_.shortcutStatus = service_.instructions(wanted.keyCode, wanted.carbonModifiers);
  auto result =
      service_.registerHotkey(wanted.keyCode, wanted.carbonModifiers, {kSignature, kHotkeyId});
  if (auto* handle = std::get_if<std::unique_ptr<HotkeyHandle>>(&result)) {
    hotKeyRef_ = std::move(*handle);
    settings_.shortcutProblem = std::string();
    return;
  }
  // The old handle is already gone, so after a failure nothing is registered, not the previous
  // shortcut.
  const std::int32_t status = std::get<std::int32_t>(result);
  kLog.error("RegisterEventHotKey failed with status " + std::to_string(status));
  settings_.shortcutProblem = service_.refusal(status);
}

// Changes only the settings' texts and leaves hotKeyRef_ alone, so isRegistered tells whether a
// handle is held, not what the desktop answered.
void HotkeyManager::take(const HotkeyService::Report& report) {
  using Standing = HotkeyService::Standing;
  settings_.shortcutStatus =
      report.standing == Standing::asking
          ? translate("HotkeyManager",
                      "The desktop is asking you to confirm the shortcut: answer its dialog.")
          : std::string();
  switch (report.standing) {
    case Standing::asking:
      settings_.shortcutProblem = std::string();
      return;
    case Standing::bound:
      settings_.shortcutProblem = std::string();
      if (service_.desktopKeepsTrigger()) settings_.desktopShortcut = report.trigger;
      return;
    case Standing::refused:
      // A desktop that keeps what the user chose keeps the refusal too: it binds no trigger
      // from then on, and asks no more.
      if (service_.desktopKeepsTrigger()) {
        // Empty rather than absent: the desktop still keeps the trigger, but none is bound.
        settings_.desktopShortcut = std::string();
        settings_.shortcutProblem =
            translate("HotkeyManager",
                      "The shortcut is not set: the desktop's request was declined. Set one in "
                      "the desktop's keyboard shortcut settings.");
      } else {
        settings_.desktopShortcut = std::nullopt;
        settings_.shortcutProblem =
            translate("HotkeyManager",
                      "The shortcut is not set: the desktop's request was declined. Record a "
                      "shortcut to be asked again.");
      }
      return;
    case Standing::failed:
      settings_.desktopShortcut = std::nullopt;
      settings_.shortcutProblem =
          translate("HotkeyManager", "The desktop did not set up the shortcut (the log says why).");
      return;
  }
}

void HotkeyManager::configure() {
  if (service_.configure()) return;
  settings_.shortcutStatus =
      translate("HotkeyManager",
                "Change it in the desktop's keyboard shortcut settings, where Ravelstash's "
                "shortcut is listed.");
}

bool HotkeyManager::handle(std::optional<HotkeyId> id) {
  // Only the signature is compared; false leaves the event unclaimed.
  if (!id || id->signature != kSignature) return false;
  // onHotkey is looked up when the posted work runs, so a callback set or replaced after the press
  // is the one called.
  pendingPresses_.post([this] {
    if (onHotkey) onHotkey();
  });
  return true;
}

}  // namespace ravelstash
