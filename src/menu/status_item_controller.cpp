/*
 * Holds the status menu as a list of entries and carries out the action of whichever one is
 * chosen. The list is built once at construction; afterwards only the first title is rewritten,
 * when a shortcut setting changes or the menu is about to open. Chosen actions go through one
 * dispatcher to the history panel, the store, the settings window or the termination callback.
 */
#include "menu/status_item_controller.h"

#include <utility>

#include "capture/history_store.h"
#include "menu/preferences_opener.h"
#include "panel/history_panel_controller.h"
#include "platform/translate.h"
#include "settings/settings.h"

namespace ravelstash {
namespace {

std::string showHistoryTitle() {
  return translate("StatusItemController", "Show Clipboard History");
}

// The show-history entry must stay first, because retitle() rewrites the front of the list without
// searching for it.
std::vector<StatusMenuEntry> initialEntries(KeyDisplay::Glyphs glyphs) {
  const std::string command = KeyDisplay::modifierPrefix(Hotkey::kCommand, glyphs);
  const StatusMenuEntry separator{.isSeparator = true};
  return {
      {.title = showHistoryTitle(), .action = StatusMenuAction::showHistory},
      separator,
      {.title = translate("StatusItemController", "Clear History"),
       .action = StatusMenuAction::clearHistory},
      separator,
      {.title = translate("StatusItemController", "Settings\u2026"),
       .keyEquivalent = command + ",",
       .action = StatusMenuAction::openPreferences},
      separator,
      {.title = translate("StatusItemController", "Quit Ravelstash"),
       .keyEquivalent = command + "Q",
       .action = StatusMenuAction::quit},
  };
}

}  // namespace

// `entries` is declared before `services_`, so it reads `services.glyphs` before the services are
// moved from.
StatusItemController::StatusItemController(HistoryPanelController& panelController,
                                           PreferencesOpener& preferencesController,
                                           HistoryStore& store, Settings& settings,
                                           StatusMenuServices services)
    : entries(*this, initialEntries(services.glyphs)),
      panelController_(panelController),
      preferencesController_(preferencesController),
      store_(store),
      settings_(settings),
      services_(std::move(services)) {
  // Also retitled while the menu is closed, for trays that show a menu without asking first.
  settings_.hotkey.publisher()
      .dropFirst()
      .sink([this](const Hotkey& hotkey) { retitle(hotkey, settings_.desktopShortcut); })
      .store(cancellables_);
  // Handlers run before the new value is stored, so each takes the changed setting from its
  // argument and reads only the other one from `settings_`.
  settings_.desktopShortcut.publisher()
      .dropFirst()
      .sink(
          [this](const std::optional<std::string>& trigger) { retitle(settings_.hotkey, trigger); })
      .store(cancellables_);
}

void StatusItemController::menuNeedsUpdate() {
  retitle(settings_.hotkey, settings_.desktopShortcut);
}

void StatusItemController::retitle(const Hotkey& hotkey,
                                   const std::optional<std::string>& desktopTrigger) {
  // Edits a copy and assigns it back whole, so observers get one change with a complete list.
  auto updated = entries.get();
  // The trigger the desktop keeps, where it keeps one: the recorded one may not be in force.
  const std::string shortcut =
      desktopTrigger ? *desktopTrigger
                     : KeyDisplay::shortcutDescription(hotkey, services_.layout, services_.glyphs);
  // With "Ctrl+Q" the title ends in " (Ctrl+Q)"; an empty shortcut, even one from the desktop,
  // leaves the plain title.
  updated.front().title =
      showHistoryTitle() + (shortcut.empty() ? std::string() : " (" + shortcut + ")");
  entries = std::move(updated);
}

void StatusItemController::perform(StatusMenuAction action) {
  switch (action) {
    case StatusMenuAction::showHistory:
      showHistory();
      return;
    case StatusMenuAction::clearHistory:
      clearHistory();
      return;
    case StatusMenuAction::openPreferences:
      openPreferences();
      return;
    case StatusMenuAction::quit:
      quit();
      return;
  }
}

// Choosing this entry while the panel is visible hides it.
void StatusItemController::showHistory() { panelController_.toggle(); }

void StatusItemController::clearHistory() { store_.items = {}; }

void StatusItemController::openPreferences() { preferencesController_.show(); }

void StatusItemController::quit() {
  // Calling an empty std::function would throw, so without a callback this does nothing.
  if (services_.terminate) services_.terminate();
}

}  // namespace ravelstash
