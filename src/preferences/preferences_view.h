// PreferencesView: the state and actions of the settings form; the widgets draw it and call it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/main_queue.h"
#include "settings/observable.h"
#include "shortcut/key_display.h"

namespace ravelstash {

class InputSynthesizer;
class KeyboardLayout;
class LoginItems;
class PasteService;
class Settings;
class ShortcutRecorder;

struct PreferencesServices {
  LoginItems& loginItems;
  InputSynthesizer& input;  // whether automatic pasting is possible
  KeyboardLayout& layout;
  MainQueue& queue;
  KeyDisplay::Glyphs glyphs = KeyDisplay::kPlatformGlyphs;
  // What this desktop makes of the shortcut and of automatic pasting; empty: nothing to say.
  std::string shortcutNote = {};
  // Why automatic pasting cannot type here, shown while it cannot.
  std::string pasteNote = {};
  // How the desktop lets automatic pasting type, shown while it can.
  std::string pasteAccessNote = {};
  // Whether the desktop lets the program see and set the primary selection.
  bool selectionAvailable = true;
  // Opens the desktop's own settings of the shortcut, where the desktop keeps its trigger.
  std::function<void()> configureShortcut = {};
};

class PreferencesView : public ObservableObject {
 public:
  static constexpr std::int64_t kMinItems = 1;
  static constexpr std::int64_t kMaxItems = 50;
  // How soon a change made outside the program (login item, input access) shows.
  static constexpr Seconds kRefreshInterval{2.0};

  PreferencesView(Settings& settings, PasteService& pasteService, ShortcutRecorder& recorder,
                  PreferencesServices services);
  ~PreferencesView();
  PreferencesView(const PreferencesView&) = delete;
  PreferencesView& operator=(const PreferencesView&) = delete;

  // Facts of the system, refreshed while the form is shown.
  Published<std::optional<std::string>> launchAtLoginError{*this, std::nullopt};
  Published<bool> launchAtLoginEnabled{*this, false};
  Published<bool> accessibilityTrusted{*this, false};

  Settings& settings() { return settings_; }
  ShortcutRecorder& recorder() { return recorder_; }

  // The form is on screen: refresh now and every two seconds until `disappear`.
  void appear();
  void disappear();
  void refreshStatus();

  // "Keyboard Shortcut"
  std::string shortcutButtonTitle();
  std::string shortcutButtonTooltip() const;
  // Where the desktop keeps the trigger, the button opens the desktop's settings instead of
  // recording one.
  bool shortcutKeptByDesktop() const;
  const std::string& shortcutNote() const { return services_.shortcutNote; }
  const std::string& pasteNote() const { return services_.pasteNote; }
  const std::string& pasteAccessNote() const { return services_.pasteAccessNote; }
  void pressShortcutButton();

  // "History": the sizes offered, in megabytes, the stored one among them.
  static std::vector<std::int64_t> sizeOptions(std::int64_t current);
  std::vector<std::int64_t> sizeOptions() const;
  // The stepper's step: stays within 1 to 50 and is stored at once.
  void stepMaxItems(int by);
  void setMaxItemSizeMB(std::int64_t megabytes);

  // "General"
  std::string autoPasteCaption() const;
  void setAutoPaste(bool on);
  void setKeepClipboardContent(bool on);
  std::string keepPinnedEntriesCaption() const;
  void setKeepPinnedEntries(bool on);
  // The selection's two rows: usable only where the desktop gives the selection.
  bool selectionAvailable() const { return services_.selectionAvailable; }
  std::string selectionCaption() const;
  void setRecordSelection(bool on);
  void setSyncSelection(bool on);
  void setLaunchAtLogin(bool on);

 private:
  Settings& settings_;
  [[maybe_unused]] PasteService& pasteService_;  // handed to the form; no row uses it yet
  ShortcutRecorder& recorder_;
  PreferencesServices services_;
  CancellationHandle statusRefreshTimer_;
};

}  // namespace ravelstash
