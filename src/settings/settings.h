// Settings: the user's preferences, loaded once and written back on every assignment.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "settings/hotkey.h"
#include "settings/observable.h"
#include "settings/paste_keystroke.h"

namespace ravelstash {

class DefaultsStore;
class LoginItems;

class Settings : public ObservableObject {
 public:
  static constexpr std::int64_t kMinItems = 1;
  static constexpr std::int64_t kMaxItems = 50;

  // The services the shared instance is made with; the program installs them at start-up,
  // before the first use of `shared`.
  static void useServices(DefaultsStore& defaults, LoginItems& loginItems);
  // The program's one instance, created on first use.
  static Settings& shared();

  // Loads from `defaults`; writes nothing. Tests make their own; the program uses `shared`.
  Settings(DefaultsStore& defaults, LoginItems& loginItems);

  Published<std::int64_t> maxItems;
  Published<std::int64_t> maxItemSizeMB;
  Published<Hotkey> hotkey;
  Published<bool> autoPaste;
  // The clipboard keeps the latest copy when the program that copied it quits.
  Published<bool> keepClipboardContent;
  // The pinned entries are written to a file and come back at the next start.
  Published<bool> keepPinnedEntries;
  // Text selected with the mouse becomes an entry, as a copy does.
  Published<bool> recordSelection;
  // Text copied is offered as the selection too, and text selected as the clipboard.
  Published<bool> syncSelection;
  Published<bool> isRecordingShortcut;
  // Why the stored shortcut is not bound now, for the settings window; empty while it is.
  Published<std::string> shortcutProblem;
  // What the desktop is doing about the shortcut, or where to change it, for the settings
  // window (no fault); empty when there is nothing to say.
  Published<std::string> shortcutStatus;
  // The trigger as the desktop shows it, where the desktop keeps the one it bound: the settings
  // window shows it and opens the desktop's settings to change it. Absent elsewhere.
  Published<std::optional<std::string>> desktopShortcut;

  // Makes the program start at login or not; the service's error text on failure, after
  // which nothing was signalled.
  std::optional<std::string> setLaunchAtLogin(bool enabled);

  LoginItems& loginItems() { return loginItems_; }

  // Window class (lower case) to the keystroke that pastes into it, as the user wrote them in
  // the settings file; read at start. Malformed entries are left out, and logged once.
  using PasteKeystrokes = std::map<std::string, PasteKeystroke, std::less<>>;
  const PasteKeystrokes& pasteKeystrokes() const { return pasteKeystrokes_; }

 private:
  DefaultsStore& defaults_;
  LoginItems& loginItems_;
  PasteKeystrokes pasteKeystrokes_;
};

}  // namespace ravelstash
