// StatusItemController: the status item's menu as data (titles, key equivalents, actions)
// for the tray adapter to render, and what its entries do.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "settings/hotkey.h"
#include "settings/observable.h"
#include "shortcut/key_display.h"

namespace ravelstash {

class HistoryPanelController;
class HistoryStore;
class KeyboardLayout;
class PreferencesOpener;
class Settings;

enum class StatusMenuAction { showHistory, clearHistory, openPreferences, quit };

struct StatusMenuEntry {
  std::string title{};  // empty for a separator
  // The entry's shortcut as the key texts name it ("Ctrl+Q"); empty when it has none.
  std::string keyEquivalent{};
  bool enabled = true;
  bool isSeparator = false;
  std::optional<StatusMenuAction> action{};  // absent for a separator

  friend bool operator==(const StatusMenuEntry&, const StatusMenuEntry&) = default;
};

struct StatusMenuServices {
  KeyboardLayout& layout;
  std::function<void()> terminate;  // ends the program
  KeyDisplay::Glyphs glyphs = KeyDisplay::kPlatformGlyphs;
};

class StatusItemController : public ObservableObject {
 public:
  StatusItemController(HistoryPanelController& panelController,
                       PreferencesOpener& preferencesController, HistoryStore& store,
                       Settings& settings, StatusMenuServices services);
  StatusItemController(const StatusItemController&) = delete;
  StatusItemController& operator=(const StatusItemController&) = delete;

  // The menu from top to bottom; announced whenever a title changes, so the adapter can
  // refresh what it shows.
  Published<std::vector<StatusMenuEntry>> entries;

  // Call each time the menu is about to open: names the current shortcut in the first title,
  // as the keyboard layout types it now.
  void menuNeedsUpdate();

  // Runs the action of a chosen entry.
  void perform(StatusMenuAction action);

  void showHistory();
  // Empties the history but its pinned entries in one assignment, without confirmation; the
  // panel's selection stays.
  void clearHistory();
  void openPreferences();
  void quit();

 private:
  void retitle(const Hotkey& hotkey, const std::optional<std::string>& desktopTrigger);

  HistoryPanelController& panelController_;
  PreferencesOpener& preferencesController_;
  HistoryStore& store_;
  Settings& settings_;
  StatusMenuServices services_;
  Cancellables cancellables_;  // last: destroyed first, before what its handlers use
};

}  // namespace ravelstash
