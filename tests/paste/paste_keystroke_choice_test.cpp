/*
 * Pins two functions: choosePasteKeystroke, which picks a keystroke from a window's class names
 * and tries the user's entries before the built-in ones, and parsePasteKeystroke, which reads a
 * keystroke from text. An unknown or absent class falls back to Ctrl+V, while unreadable text
 * gives no keystroke at all, so a caller can tell a bad name from a default.
 */
#include "paste/paste_keystroke_choice.h"

#include <gtest/gtest.h>

namespace ravelstash {
namespace {

using enum PasteKeystroke;

TEST(PasteKeystrokeChoice, ByWindowClassWithUserEntriesFirst) {
  struct Case {
    const char* name;
    std::vector<std::string> classNames;
    Settings::PasteKeystrokes user;
    PasteKeystroke expected;
  };
  // Names match whole and without regard to case, and one matching name is enough: "myterm",
  // "XTerm" is recognised by its second name, while "xterminal-notes" gets Ctrl+V although it
  // begins with "xterm".
  const std::vector<Case> cases = {
      {"an ordinary window", {"gedit", "Gedit"}, {}, ctrlV},
      {"GNOME Terminal (VTE)", {"gnome-terminal-server", "Gnome-terminal"}, {}, ctrlShiftV},
      {"LXTerminal (VTE)", {"lxterminal", "Lxterminal"}, {}, ctrlShiftV},
      {"Konsole", {"konsole", "konsole"}, {}, ctrlShiftV},
      {"Alacritty", {"Alacritty", "Alacritty"}, {}, ctrlShiftV},
      {"st by its TERM-named instance", {"st-256color", "St"}, {}, ctrlShiftV},
      {"a Wayland app_id", {"org.gnome.Terminal"}, {}, ctrlShiftV},
      {"xterm", {"xterm", "XTerm"}, {}, shiftInsert},
      {"xterm started under another name keeps its class", {"myterm", "XTerm"}, {}, shiftInsert},
      {"urxvt", {"urxvt", "URxvt"}, {}, shiftInsert},
      {"case does not matter", {"XFCE4-TERMINAL"}, {}, ctrlShiftV},
      {"a name that only contains a terminal's", {"xterminal-notes", "Stash"}, {}, ctrlV},
      {"class unreadable", {}, {}, ctrlV},
      {"user entry for an unknown program",
       {"emacs", "Emacs"},
       {{"emacs", ctrlShiftV}},
       ctrlShiftV},
      {"user entry overrides a built-in one",
       {"xterm", "XTerm"},
       {{"xterm", ctrlShiftV}},
       ctrlShiftV},
      {"user entry by the class name overrides a built-in one by the instance",
       {"lxterminal", "Lxterminal"},
       {{"lxterminal", ctrlV}},
       ctrlV},
      {"user entries for other classes leave the built-in one",
       {"urxvt", "URxvt"},
       {{"emacs", ctrlV}},
       shiftInsert},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(choosePasteKeystroke(c.classNames, c.user), c.expected);
  }
}

TEST(PasteKeystrokeChoice, SettingsNamesParseLeniently) {
  EXPECT_EQ(parsePasteKeystroke("ctrl+v"), ctrlV);
  EXPECT_EQ(parsePasteKeystroke("Ctrl+Shift+V"), ctrlShiftV);
  EXPECT_EQ(parsePasteKeystroke(" shift + ctrl + v "), ctrlShiftV);
  EXPECT_EQ(parsePasteKeystroke("SHIFT+INSERT"), shiftInsert);
  // Case and blanks around the parts are forgiven, but not a missing, repeated or unknown part,
  // nor a key that isn't last, as in "ctrl+v+shift".
  for (const char* bad : {"", "v", "ctrl+", "+v", "ctrl+ctrl+v", "alt+v", "ctrl+shift+insert",
                          "ctrl+v+shift", "ctrlv", "ctrl+\xc3\xa9"}) {
    EXPECT_EQ(parsePasteKeystroke(bad), std::nullopt) << bad;
  }
  // Without the 100 blanks this name parses, so the length limit applies to the raw text, before
  // trimming.
  EXPECT_EQ(parsePasteKeystroke(std::string(100, ' ') + "ctrl+v"), std::nullopt) << "too long";
  // A name written by pasteKeystrokeName has to parse back to the same value.
  for (const PasteKeystroke keystroke : {ctrlV, ctrlShiftV, shiftInsert}) {
    EXPECT_EQ(parsePasteKeystroke(pasteKeystrokeName(keystroke)), keystroke);
  }
}

}  // namespace
}  // namespace ravelstash
