// PasteKeystroke: the key strokes that paste into another program, and their names in the
// settings file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ravelstash {

enum class PasteKeystroke {
  ctrlV,       // what ordinary windows paste the clipboard with
  ctrlShiftV,  // terminal emulators: Ctrl+V is a control character to them
  shiftInsert  // xterm and urxvt: pastes the primary selection
};

// "ctrl+v", "ctrl+shift+v" or "shift+insert": any case, modifiers in any order, spaces around
// the "+" allowed. Absent for anything else.
std::optional<PasteKeystroke> parsePasteKeystroke(std::string_view text);

// A window class name as the keystroke tables hold it: class names compare without regard to
// ASCII case (X11 names are ASCII; Wayland app_ids are reverse domain names).
std::string windowClassKey(std::string_view name);

// The name the log and the settings window show: "Ctrl+Shift+V".
std::string_view pasteKeystrokeName(PasteKeystroke keystroke);

}  // namespace ravelstash
