#include "paste/paste_keystroke_choice.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace ravelstash {
namespace {

struct Entry {
  std::string_view windowClass;  // lower case
  PasteKeystroke keystroke;
};

using enum PasteKeystroke;

// Terminal emulators, by the class names they set (X11 WM_CLASS instance or class, Wayland
// app_id), with the keystroke their default key bindings paste the clipboard with.
constexpr std::array kBuiltInEntries = {
    // xterm's and urxvt's default translations bind Shift+Insert to insert-selection of
    // PRIMARY; they have no clipboard paste key. WM_CLASS "xterm"/"XTerm", uxterm's
    // "uxterm"/"UXTerm", "urxvt"/"URxvt" (also "rxvt" for the urxvt binary of that name).
    Entry{"xterm", shiftInsert},
    Entry{"uxterm", shiftInsert},
    Entry{"urxvt", shiftInsert},
    Entry{"rxvt", shiftInsert},
    // VTE terminals paste with Ctrl+Shift+V (the VTE "paste" accelerator of each program).
    // GNOME Terminal: "gnome-terminal-server"/"Gnome-terminal", app_id org.gnome.Terminal.
    Entry{"gnome-terminal", ctrlShiftV},
    Entry{"gnome-terminal-server", ctrlShiftV},
    Entry{"org.gnome.terminal", ctrlShiftV},
    Entry{"xfce4-terminal", ctrlShiftV},  // "xfce4-terminal"/"Xfce4-terminal"
    Entry{"mate-terminal", ctrlShiftV},   // "mate-terminal"/"Mate-terminal"
    Entry{"lxterminal", ctrlShiftV},      // "lxterminal"/"Lxterminal"
    Entry{"tilix", ctrlShiftV},           // "tilix"/"Tilix", app_id com.gexperts.Tilix
    Entry{"com.gexperts.tilix", ctrlShiftV},
    Entry{"terminator", ctrlShiftV},  // "terminator"/"Terminator"
    Entry{"guake", ctrlShiftV},
    Entry{"tilda", ctrlShiftV},
    Entry{"sakura", ctrlShiftV},
    Entry{"roxterm", ctrlShiftV},
    Entry{"kgx", ctrlShiftV},  // GNOME Console, app_id org.gnome.Console
    Entry{"org.gnome.console", ctrlShiftV},
    Entry{"org.gnome.ptyxis", ctrlShiftV},
    Entry{"io.elementary.terminal", ctrlShiftV},
    Entry{"com.raggesilver.blackbox", ctrlShiftV},
    // Qt terminals: Konsole's and QTerminal's default paste shortcut is Ctrl+Shift+V.
    Entry{"konsole", ctrlShiftV},  // "konsole"/"konsole", app_id org.kde.konsole
    Entry{"org.kde.konsole", ctrlShiftV},
    Entry{"yakuake", ctrlShiftV},
    Entry{"org.kde.yakuake", ctrlShiftV},
    Entry{"qterminal", ctrlShiftV},  // "qterminal"/"qterminal"
    Entry{"cool-retro-term", ctrlShiftV},
    // GPU and other terminals whose documented default paste binding is Ctrl+Shift+V.
    Entry{"alacritty", ctrlShiftV},  // "Alacritty"/"Alacritty"
    Entry{"kitty", ctrlShiftV},      // "kitty"/"kitty"
    Entry{"org.wezfurlong.wezterm", ctrlShiftV},
    Entry{"wezterm", ctrlShiftV},
    Entry{"foot", ctrlShiftV},  // "foot" and "footclient" (Wayland app_ids)
    Entry{"footclient", ctrlShiftV},
    Entry{"terminology", ctrlShiftV},
    Entry{"ghostty", ctrlShiftV},
    Entry{"com.mitchellh.ghostty", ctrlShiftV},
    Entry{"contour", ctrlShiftV},
    // st: WM_CLASS instance is its TERM name ("st-256color"), class "St"; the stock config.h
    // binds Ctrl+Shift+V to clipboard paste.
    Entry{"st", ctrlShiftV},
    Entry{"st-256color", ctrlShiftV},
};

}  // namespace

PasteKeystroke choosePasteKeystroke(const std::vector<std::string>& classNames,
                                    const Settings::PasteKeystrokes& userEntries) {
  std::vector<std::string> names;
  for (const std::string& name : classNames) names.push_back(windowClassKey(name));
  for (const std::string& name : names) {
    if (const auto found = userEntries.find(name); found != userEntries.end()) {
      return found->second;
    }
  }
  for (const std::string& name : names) {
    const auto found = std::ranges::find(kBuiltInEntries, name, &Entry::windowClass);
    if (found != kBuiltInEntries.end()) return found->keystroke;
  }
  return ctrlV;
}

}  // namespace ravelstash
