// Pasting into terminal emulators for real: the chosen entry reaches the program that runs in
// the terminal, typed with the keystroke that terminal pastes with.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "e2e/program_fixture.h"

namespace ravelstash::testing {
namespace {

class TerminalPasteTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    received_ = std::filesystem::path(home) / "received";
    startWindowManager();
    ASSERT_EQ(run("xdotool mousemove 600 400"), 0);
  }

  // What the shell in the terminal writes: the first line it reads.
  std::string shellCommand() const {
    return "IFS= read -r line; printf %s \"$line\" > " + received_.string();
  }

  // Waits until a window of `windowClass` is the active one, as openbox makes a new window.
  static bool activeWindowHasClass(const std::string& windowClass) {
    return waitUntil([&] {
      return run("xprop -id $(xdotool getactivewindow 2>/dev/null) WM_CLASS 2>/dev/null | grep -q "
                 "'\"" +
                 windowClass + "\"'") == 0;
    });
  }

  // Copies `entry` and a later text, then chooses the earlier entry in the panel.
  void chooseEarlierEntry(ChildProcess& program, const std::string& entry) {
    copy(program, {entry, "a later copy"});
    ASSERT_EQ(run("xdotool key ctrl+super+v"), 0);
    ASSERT_TRUE(waitUntil([] { return visibleWindow("Clipboard History"); }));
    ASSERT_EQ(run("xdotool key Down Return"), 0);
  }

  std::string received() const {
    std::ifstream file(received_, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  }

  std::filesystem::path received_;  // where the terminal's shell writes what it read
};

// xterm pastes PRIMARY with Shift+Insert and has no clipboard paste key: the entry is offered
// there for the paste, and the clipboard's own history does not gain it.
TEST_F(TerminalPasteTest, XtermGetsTheEntryByShiftInsertFromThePrimarySelection) {
  ChildProcess program = startProgram();
  ChildProcess terminal({"env", "LC_ALL=C.UTF-8", "xterm", "-e", "sh", "-c", shellCommand()}, true);
  ASSERT_TRUE(activeWindowHasClass("XTerm"));

  // The trailing newline ends the shell's line; the terminal sends it as CR, the tty turns it
  // back.
  chooseEarlierEntry(program, "echo from the history \xc3\xa9t\xc3\xa9\n");
  EXPECT_TRUE(waitUntil([&] { return received() == "echo from the history \xc3\xa9t\xc3\xa9"; }))
      << received();
  EXPECT_TRUE(waitFor(program, "Pasting with Shift+Insert into a window of class \"XTerm\""))
      << program.output();
  EXPECT_EQ(count(program.output(), kCaptured), 2u) << "owning PRIMARY is not a copy";
  EXPECT_EQ(readClipboard(), "echo from the history \xc3\xa9t\xc3\xa9\n");
}

// A VTE terminal reads Ctrl+V as a control character and pastes with Ctrl+Shift+V.
TEST_F(TerminalPasteTest, LxterminalGetsTheEntryByCtrlShiftV) {
  ChildProcess program = startProgram();
  ChildProcess terminal({"env", "LC_ALL=C.UTF-8", "lxterminal", "--no-remote", "-e",
                         "sh -c '" + shellCommand() + "'"},
                        true);
  ASSERT_TRUE(activeWindowHasClass("Lxterminal"));

  chooseEarlierEntry(program, "echo from the history \xc3\xa9t\xc3\xa9\n");
  EXPECT_TRUE(waitUntil([&] { return received() == "echo from the history \xc3\xa9t\xc3\xa9"; }))
      << received();
  EXPECT_TRUE(waitFor(program, "Pasting with Ctrl+Shift+V into a window of class \"Lxterminal\""))
      << program.output();
}

}  // namespace
}  // namespace ravelstash::testing
