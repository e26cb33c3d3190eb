// The whole program on a private X server: started, used from other processes, ended.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "capture/pinned_entries_format.h"
#include "e2e/program_fixture.h"
#include "e2e/program_helpers.h"
#include "x11/child_process.h"
#include "x11/input/input_fixture.h"

namespace ravelstash::testing {
namespace {

using namespace std::chrono_literals;

// The height of the visible window called `name`, or -1.
int windowHeight(const std::string& name) {
  ChildProcess geometry({"sh", "-c",
                         "xdotool search --onlyvisible --name '^" + name +
                             "$' getwindowgeometry --shell | sed -n 's/^HEIGHT=//p'"});
  waitUntil([&] { return !geometry.readAvailable(); });
  try {
    // The sed filter leaves just the number. With no such window the output is empty, std::stoi
    // throws, and the caller gets -1, which it must not take for a small height.
    return std::stoi(geometry.output());
  } catch (const std::exception&) {
    return -1;
  }
}

TEST_F(ProgramTest, RecordsCopiesAnswersTheShortcutAndEndsCleanly) {
  ChildProcess program = startProgram();
  ASSERT_EQ(run("printf hello | xclip -selection clipboard >/dev/null 2>&1"), 0);
  // printf adds no newline, so "hello" is recorded as exactly 5 bytes.
  EXPECT_TRUE(waitFor(program, "ravelstash[monitor] Captured clipboard item, 5 bytes"))
      << program.output();

  // The shortcut opens the panel next to the pointer; Return chooses the newest entry and
  // closes it.
  ASSERT_EQ(run("xdotool key ctrl+super+v"), 0);
  EXPECT_TRUE(waitUntil([] { return visibleWindow("Clipboard History"); }));
  ASSERT_EQ(run("xdotool key Return"), 0);
  EXPECT_TRUE(waitUntil([] { return !visibleWindow("Clipboard History"); }));
  EXPECT_EQ(readClipboard(), "hello");

  // With -f and -x the whole command line must equal the program's path. The surrounding `script`
  // process carries more arguments, so it does not match and lives on to pass the program's log
  // lines and exit status to the test.
  ASSERT_EQ(run("pkill -TERM -f -x " RS_PROGRAM_PATH), 0);
  EXPECT_TRUE(waitFor(program, "ravelstash[app] Ravelstash is quitting"));
  const auto deadline = std::chrono::steady_clock::now() + kProgramWait;
  // Ends on the exit status or at the deadline. The assertion after the loop tells the two apart,
  // and must come before the optional is dereferenced.
  while (!program.exitStatus() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(50ms);
  }
  ASSERT_TRUE(program.exitStatus());
  EXPECT_EQ(*program.exitStatus(), 0);
  // Looks through all the output gathered since the start. The capture was logged by its byte
  // count, so the copied text must not turn up anywhere.
  EXPECT_FALSE(containsLine(program, "hello")) << "clipboard content never reaches the log";
}

TEST_F(ProgramTest, PanelShrinksWithEachDeletedEntry) {
  ChildProcess program = startProgram();
  // Lengths tell the captures apart in the log.
  for (const char* text : {"a", "bb", "cccc"}) {
    ASSERT_EQ(run(std::string("printf ") + text + " | xclip -selection clipboard >/dev/null 2>&1"),
              0);
    // waitFor looks through the whole log so far, so a second text of the same length would match
    // the earlier line at once. Lengths 1, 2 and 4 make each wait stand for its own copy, and keep
    // the next copy from starting too soon.
    EXPECT_TRUE(waitFor(program, std::string("Captured clipboard item, ") +
                                     std::to_string(std::strlen(text)) + " bytes"));
  }
  ASSERT_EQ(run("xdotool key ctrl+super+v"), 0);
  ASSERT_TRUE(waitUntil([] { return visibleWindow("Clipboard History"); }));
  int height = windowHeight("Clipboard History");
  // Two of the three entries are deleted, so one row remains and the panel still has a height to
  // measure.
  for (int deleted = 1; deleted <= 2; ++deleted) {
    SCOPED_TRACE(deleted);
    ASSERT_EQ(run("xdotool key BackSpace"), 0);
    // The old height is kept before the lambda overwrites `height`. In the lambda, `height > 0`
    // rules out the -1 of a missing window, which would otherwise pass for a shrunken panel. The
    // second round then compares with the height the first one settled on.
    const int before = height;
    EXPECT_TRUE(waitUntil([&] {
      height = windowHeight("Clipboard History");
      return height > 0 && height < before;
    })) << "still "
        << height;
  }
}

TEST_F(ProgramTest, SecondStartHandsOverToTheRunningOneAndExits) {
  ChildProcess program = startProgram();
  ChildProcess second({RS_PROGRAM_PATH});
  EXPECT_TRUE(waitFor(
      second, "Ravelstash is already running on this display; it was asked to open its settings."));
  const auto deadline = std::chrono::steady_clock::now() + kProgramWait;
  while (!second.exitStatus() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(50ms);
  }
  ASSERT_TRUE(second.exitStatus());
  EXPECT_EQ(*second.exitStatus(), 0);
  // The request shows up in the first process's log, and the settings window must appear although
  // the process that asked for it has already ended.
  EXPECT_TRUE(waitFor(program, "ravelstash[instance] Request from another start: settings"))
      << program.output();
  EXPECT_TRUE(waitUntil([] { return visibleWindow("Ravelstash Settings"); }));
}

TEST_F(ProgramTest, WithoutADisplayItSaysSoAndFails) {
  // The fixture has already removed WAYLAND_DISPLAY, so without DISPLAY neither variable is left,
  // which is the case the message describes.
  unsetenv("DISPLAY");
  ChildProcess program({"sh", "-c", RS_PROGRAM_PATH " 2>&1"});
  EXPECT_TRUE(waitFor(program,
                      "ravelstash: There is no display to run on: neither WAYLAND_DISPLAY nor "
                      "DISPLAY is set."));
}

TEST_F(ProgramTest, OnX11ItsWindowsAreXWindowsWhateverQtPlatformTheSessionSets) {
  // A child takes its environment when it starts, so the variable must be set before startProgram
  // and can go right after it. Removing it keeps it from the later `--toggle` process, which is
  // then a plain request to the running program.
  setenv("QT_QPA_PLATFORM", "wayland", 1);
  ChildProcess program = startProgram();
  unsetenv("QT_QPA_PLATFORM");
  // containsLine reads nothing new: the notice must already be in what startProgram read while
  // waiting for the line that says the program is running.
  EXPECT_TRUE(containsLine(program,
                           "QT_QPA_PLATFORM=wayland is set; the X11 backend's windows "
                           "use xcb"))
      << program.output();
  ASSERT_EQ(run(RS_PROGRAM_PATH " --toggle"), 0);
  EXPECT_TRUE(waitUntil([] { return visibleWindow("Clipboard History"); }));
}

TEST_F(ProgramTest, WaylandChosenOnX11SaysSoAndFails) {
  ChildProcess program({"sh", "-c", RS_PROGRAM_PATH " --backend wayland 2>&1"});
  EXPECT_TRUE(waitFor(program,
                      "ravelstash: Wayland was chosen (--backend wayland), but WAYLAND_DISPLAY is "
                      "not set, so there is no Wayland compositor to connect to."));
  EXPECT_TRUE(waitUntil([&] { return program.exitStatus().has_value(); }));
  // The shell's exit status is that of the program, its last command. An optional that is still
  // empty compares unequal to 1, so this also fails cleanly when the wait above ran out.
  EXPECT_EQ(program.exitStatus(), 1);
}

TEST_F(DesktopTest, TrayIconOpensTheHistoryAndItsMenuTheSettings) {
  ChildProcess tray(
      {"trayer", "--edge", "top", "--align", "right", "--widthtype", "request", "--height", "24"},
      true);
  ASSERT_TRUE(waitUntil(
      [] { return run("xdotool search --onlyvisible --class '^trayer$' >/dev/null 2>&1") == 0; }));
  ChildProcess program = startProgram();
  EXPECT_FALSE(containsLine(program, "shows no system tray")) << program.output();

  // Docked in the tray, the icon is the program's only visible window.
  const std::string icon = "$(xdotool search --onlyvisible --classname '^ravelstash$')";
  ASSERT_TRUE(waitUntil([] {
    return run("test $(xdotool search --onlyvisible --classname '^ravelstash$' | wc -l) = 1") == 0;
  }));
  ASSERT_EQ(run("xdotool mousemove --window " + icon + " 8 8 click 1"), 0);
  EXPECT_TRUE(waitUntil([] { return visibleWindow("Clipboard History"); }));
  ASSERT_EQ(run("xdotool key Escape"), 0);
  ASSERT_TRUE(panelCloses());

  // The menu's third entry, after "Show Clipboard History" and "Clear History".
  ASSERT_TRUE(waitUntil([] {
    return run("test $(xdotool search --onlyvisible --classname '^ravelstash$' | wc -l) = 1") == 0;
  }));
  // On a loaded machine a right click on the docked icon is now and then lost (about 1 run in
  // 40 with every core busy, whatever the program does with it): clicked once more after 5 s.
  const auto menuShown = [] {
    return run("test $(xdotool search --onlyvisible --classname '^ravelstash$' | wc -l) = 2") == 0;
  };
  bool menuOpened = false;
  for (int click = 0; click < 2 && !menuOpened; ++click) {
    ASSERT_EQ(run("xdotool mousemove --window " + icon + " 8 8 click 3"), 0);
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!(menuOpened = menuShown()) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(50ms);
    }
  }
  ASSERT_TRUE(menuOpened) << "the menu opens";
  ASSERT_EQ(run("xdotool key Down Down Down Return"), 0);
  EXPECT_TRUE(waitUntil([] { return visibleWindow("Ravelstash Settings"); }));
}

TEST_F(DesktopTest, WithoutATrayItRunsOnAndSaysSoOnce) {
  ChildProcess program = startProgram();
  copy(program, {"still recording"});
  // The copy before this gives the program time to work on after its start, so a repeated message
  // would be counted as well.
  EXPECT_EQ(count(program.output(), "This desktop shows no system tray"), 1u) << program.output();
}

using ChoosingTest = DesktopTest;

TEST_F(ChoosingTest, DownAndReturnPasteTheEarlierEntryIntoTheWindowInFront) {
  ChildProcess program = startProgram();
  // The accent and the dash are written as UTF-8 bytes, two and three of them, so the comparison
  // with readClipboard below also checks that text beyond ASCII comes through unchanged.
  const std::string earlier = "caf\xc3\xa9 \xe2\x80\x94 earlier entry";
  copy(program, {earlier, "later"});

  openPanel();
  // Below and to the right of the pointer, on every desktop, in no taskbar.
  const auto geometry = panelGeometry();
  // The fixture put the pointer at 600, 400, and the panel opens 8 pixels further on both axes:
  // 608, 408. Moving the pointer in SetUp changes these numbers.
  EXPECT_EQ(geometry.at("X"), 608);
  EXPECT_EQ(geometry.at("Y"), 408);
  EXPECT_EQ(geometry.at("WIDTH"), 380);
  // 4294967295 is 0xFFFFFFFF, the value with which _NET_WM_DESKTOP marks a window as being on all
  // desktops.
  EXPECT_NE(panelProperty("_NET_WM_DESKTOP").find("= 4294967295"), std::string::npos);
  EXPECT_NE(panelProperty("_NET_WM_STATE").find("_NET_WM_STATE_SKIP_TASKBAR"), std::string::npos);

  ASSERT_EQ(run("xdotool key Down Return"), 0);
  EXPECT_TRUE(panelCloses());
  // A successful check also empties the recorded key presses. Without that, the second
  // editorReceivesPaste below could be satisfied by this first paste.
  EXPECT_TRUE(editorReceivesPaste());
  EXPECT_EQ(readClipboard(), earlier);

  // The chosen entry is first now: the second row is the other one. Shown again, the panel is
  // still on every desktop.
  openPanel();
  EXPECT_NE(panelProperty("_NET_WM_DESKTOP").find("= 4294967295"), std::string::npos);
  ASSERT_EQ(run("xdotool key Down Return"), 0);
  EXPECT_TRUE(panelCloses());
  EXPECT_TRUE(editorReceivesPaste());
  EXPECT_EQ(readClipboard(), "later");
}

TEST_F(ChoosingTest, EscapeClosesThePanelAndLeavesTheClipboardAlone) {
  ChildProcess program = startProgram();
  copy(program, {"one", "two"});
  openPanel();
  // Down moves the selection from "two" to "one" first, so an Escape that wrongly chose the
  // selected row would show up as "one" on the clipboard.
  ASSERT_EQ(run("xdotool key Down Escape"), 0);
  EXPECT_TRUE(panelCloses());
  EXPECT_EQ(readClipboard(), "two");
  EXPECT_TRUE(client->waitUntil([&] { return client->focus() == editor_; }, kGenerous))
      << "the window in front gets the keyboard back";
}

// Opened again the moment it closed, while Qt still counts the hidden panel as focused: it takes
// its keys, and closes when another window takes the keyboard.
TEST_F(ChoosingTest, PanelOpenedAgainAtOnceTakesItsKeysAndClosesOnLosingThem) {
  ChildProcess program = startProgram();
  copy(program, {"one", "two"});
  for (int opening = 1; opening <= 4; ++opening) {
    openPanel();
    ASSERT_EQ(run("xdotool key Escape"), 0);
    ASSERT_TRUE(panelCloses()) << "opening " << opening;
  }
  openPanel();
  ASSERT_EQ(run("xdotool windowactivate --sync " + std::to_string(editor_)), 0);
  EXPECT_TRUE(panelCloses());
}

// A row's context menu takes the keyboard for a moment: the panel stays, the menu's Escape
// closes the menu, the next the panel.
TEST_F(ChoosingTest, ContextMenuKeepsThePanelOpenAndEscapeClosesTheMenuFirst) {
  ChildProcess program = startProgram();
  copy(program, {"one"});
  ASSERT_EQ(run("xdotool mousemove 400 400"), 0);
  openPanel();
  auto geometry = panelGeometry();
  // Below the heading, on the one row.
  ASSERT_EQ(run("xdotool mousemove " + std::to_string(geometry["X"] + 100) + " " +
                std::to_string(geometry["Y"] + 70) + " click 3"),
            0);
  const auto windows = [] {
    ChildProcess search({"sh", "-c", "xdotool search --onlyvisible --class ravelstash | wc -l"});
    waitUntil([&] { return !search.readAvailable(); });
    return std::atoi(search.output().c_str());
  };
  ASSERT_TRUE(waitUntil([&] { return windows() == 2; })) << "the menu beside the panel";
  ASSERT_EQ(run("xdotool key Escape"), 0);
  ASSERT_TRUE(waitUntil([&] { return windows() == 1; }));
  EXPECT_TRUE(visibleWindow("Clipboard History"));
  ASSERT_EQ(run("xdotool key Escape"), 0);
  EXPECT_TRUE(panelCloses());
}

// A keyboard whose keymap puts Return and Escape on each other's keys, as a virtual keyboard's
// may: the panel acts on what the keys mean, not where they sit.
TEST_F(ChoosingTest, PanelKeysDoWhatTheKeymapSays) {
  ChildProcess program = startProgram();
  copy(program, {"older", "newest"});
  xcb_connection_t* c = client->get();
  constexpr xcb_keycode_t kEscape = 9, kReturn = 36;
  // Asks for keycodes 9 to 36, which is 36 - 9 + 1 = 28 keys. The reply is one flat array with
  // `perKey` keysyms for each key, so Return's run starts at index 27 * perKey.
  xcb_get_keyboard_mapping_reply_t* mapping = xcb_get_keyboard_mapping_reply(
      c, xcb_get_keyboard_mapping(c, kEscape, kReturn - kEscape + 1), nullptr);
  ASSERT_NE(mapping, nullptr);
  const std::uint8_t perKey = mapping->keysyms_per_keycode;
  const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping);
  // `keysyms` points into the reply, so both runs are copied into vectors before the reply is
  // freed.
  const std::vector<xcb_keysym_t> escape(keysyms, keysyms + perKey);
  const std::vector<xcb_keysym_t> enter(keysyms + (kReturn - kEscape) * perKey,
                                        keysyms + (kReturn - kEscape + 1) * perKey);
  std::free(mapping);
  xcb_change_keyboard_mapping(c, 1, kEscape, perKey, enter.data());
  xcb_change_keyboard_mapping(c, 1, kReturn, perKey, escape.data());
  // The changes have no reply of their own. The server handles a connection's requests in order,
  // so once this reply arrives both changes are in force and xdotool will look up its keys in the
  // new keymap.
  std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));  // both applied

  openPanel();
  ASSERT_EQ(run("xdotool key Down Return"), 0);  // on Escape's key now
  EXPECT_TRUE(panelCloses());
  EXPECT_TRUE(editorReceivesPaste());
  EXPECT_EQ(readClipboard(), "older");
  openPanel();
  // The earlier choice put "older" first, so Down selects "newest". If this key still acted as
  // Return, the clipboard would change to "newest".
  ASSERT_EQ(run("xdotool key Down Escape"), 0);
  EXPECT_TRUE(panelCloses());
  EXPECT_EQ(readClipboard(), "older") << "Escape chose nothing";
}

// A keymap option that gives a key another meaning, as `caps:escape` makes Caps Lock an Escape,
// set while the program runs: the panel acts on the meaning, whichever key sends it.
TEST_F(ChoosingTest, CapsLockThatAKeymapOptionMakesEscapeClosesThePanel) {
  ChildProcess program = startProgram();
  copy(program, {"older", "newest"});
  ASSERT_EQ(run("setxkbmap -option caps:escape"), 0);
  openPanel();
  ASSERT_EQ(run("xdotool key Down"), 0);
  // The Caps Lock key itself, by its place: xdotool would find Escape's key for Escape.
  constexpr xcb_keycode_t kCapsLockKey = 66;
  xcb_connection_t* c = client->get();
  xcb_test_fake_input(c, XCB_KEY_PRESS, kCapsLockKey, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  xcb_test_fake_input(c, XCB_KEY_RELEASE, kCapsLockKey, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  EXPECT_TRUE(panelCloses());
  EXPECT_EQ(readClipboard(), "newest");
  EXPECT_FALSE(containsLine(program, "Pasting with")) << program.output();
}

// The panel's title is in the user's language, which screen readers announce; its role, by which
// window rules find it, is the same in every language.
TEST_F(ChoosingTest, PanelTitleIsInTheUsersLanguageAndItsRoleInNone) {
  setenv("LC_ALL", "de_DE.UTF-8", 1);
  ChildProcess program = startProgram();
  copy(program, {"eins"});
  ASSERT_EQ(run("xdotool key ctrl+super+v"), 0);
  ASSERT_TRUE(waitUntil([] { return visibleWindow("Zwischenablage-Verlauf"); }));
  ChildProcess role({"sh", "-c",
                     "xprop -id $(xdotool search --onlyvisible --name '^Zwischenablage-Verlauf$') "
                     "WM_WINDOW_ROLE"});
  waitUntil([&] { return !role.readAvailable(); });
  EXPECT_EQ(role.output(), "WM_WINDOW_ROLE(STRING) = \"ravelstash-panel\"\n");
}

TEST_F(ChoosingTest, DigitPicksItsRow) {
  ChildProcess program = startProgram();
  copy(program, {"oldest", "middle", "newest"});
  openPanel();
  // Rows run from the newest entry down, so 1 is "newest", 2 is "middle" and 3 is "oldest".
  ASSERT_EQ(run("xdotool key 3"), 0);
  EXPECT_TRUE(panelCloses());
  EXPECT_TRUE(editorReceivesPaste());
  EXPECT_EQ(readClipboard(), "oldest");
}

TEST_F(ChoosingTest, TypingFindsAnEntryAndAPinnedOneOutlivesClearAllAndARestartWhileKept) {
  std::filesystem::create_directories(userHome_ / ".config/ravelstash");
  const auto keepPins = [&](bool on) {
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the next program starts. Each call replaces the whole file, and the test calls it while no
    // program is running.
    std::ofstream(userHome_ / ".config/ravelstash/settings.json")
        << (on ? R"({"keepPinnedEntries": true})" : R"({"keepPinnedEntries": false})");
  };
  const auto quit = [](ChildProcess& running) {
    ASSERT_EQ(run(RS_PROGRAM_PATH " --quit"), 0);
    // Waits for the process to be gone, not just asked to quit: a start that came too early would
    // hand over to the old instance and exit.
    ASSERT_TRUE(waitUntil([&] {
      running.readAvailable();
      return running.exitStatus().has_value();
    }));
  };
  keepPins(true);
  ChildProcess program = startProgram();
  copy(program, {"alpha report", "beta notes", "gamma"});
  openPanel();
  // "report" occurs in the oldest of the three entries alone, so Return can take the first row of
  // the filtered list without any arrow key.
  ASSERT_EQ(run("xdotool type --delay 40 report && xdotool key Return"), 0);
  EXPECT_TRUE(panelCloses());
  EXPECT_TRUE(editorReceivesPaste());
  EXPECT_EQ(readClipboard(), "alpha report");

  // Pinned while found, then the filter cleared: it heads the list.
  openPanel();
  // Ctrl+P pins the entry the filter found. Escape here clears the filter and leaves the panel
  // open, as the geometry read next needs a visible panel.
  ASSERT_EQ(run("xdotool type --delay 40 beta && xdotool key ctrl+p Escape"), 0);
  const auto panel = panelGeometry();
  // "Clear All" sits at the header's right end; the panel keeps its top edge as it resizes.
  ASSERT_EQ(run("xdotool mousemove " + std::to_string(panel.at("X") + 350) + " " +
                std::to_string(panel.at("Y") + 18) + " click 1"),
            0);
  ASSERT_EQ(run("xdotool key Down Return"), 0);  // wraps round the one row left
  EXPECT_TRUE(panelCloses());
  EXPECT_TRUE(editorReceivesPaste());
  EXPECT_EQ(readClipboard(), "beta notes");

  // Kept while the setting is on: back after a restart, gone after one with it off.
  quit(program);
  {
    ChildProcess again = startProgram();
    ASSERT_TRUE(waitFor(again, "ravelstash[pins] Restored 1 pinned entry")) << again.output();
    openPanel();
    ASSERT_EQ(run("xdotool key Return"), 0);
    EXPECT_TRUE(panelCloses());
    EXPECT_TRUE(editorReceivesPaste());
    EXPECT_EQ(readClipboard(), "beta notes");
    quit(again);
  }
  keepPins(false);
  ChildProcess last = startProgram();
  copy(last, {"after the restart"});
  openPanel();
  ASSERT_EQ(run("xdotool key Return"), 0);  // the first row: a pinned entry, if one were back
  EXPECT_TRUE(panelCloses());
  EXPECT_EQ(readClipboard(), "after the restart");
  // Complements the choice above: the log too must show that no pin was restored.
  EXPECT_FALSE(containsLine(last, "Restored")) << last.output();
}

TEST_F(ChoosingTest, ClickIntoAnotherWindowClosesThePanel) {
  ChildProcess program = startProgram();
  copy(program, {"one", "two"});
  openPanel();
  ASSERT_EQ(run("xdotool mousemove --window " + std::to_string(editor_) + " 50 50 click 1"), 0);
  EXPECT_TRUE(panelCloses());
  EXPECT_EQ(readClipboard(), "two");
}

// Reading an offer never holds up the program: while an owner keeps a capture waiting, the
// shortcut opens the panel and its keys choose and paste as ever.
TEST_F(ChoosingTest, PanelAnswersWhileAnOwnerKeepsTheCaptureWaiting) {
  constexpr std::string_view kEndedByChange =
      "Abandoned reading clipboard type UTF8_STRING: the clipboard changed meanwhile";
  ChildProcess program = startProgram();
  copy(program, {"one", "two"});
  const struct {
    std::vector<std::string> arguments;
    std::string waiting;  // what the owner prints once the capture waits on it
  } owners[] = {
      {{"--silent", "UTF8_STRING"}, "ignored UTF8_STRING"},
      {{"--stream", "UTF8_STRING", "10000000", "--chunk", "65536", "--stall-after", "2"},
       "stalled UTF8_STRING"},
  };
  // Mirrors the panel's order, newest first. Down and Return choose history[1], which then moves
  // to the front, hence the swap: the first round picks "one" and leaves {"one", "two"}, the
  // second picks "two".
  std::vector<std::string> history = {"two", "one"};
  for (const auto& [arguments, waiting] : owners) {
    SCOPED_TRACE(waiting);
    std::vector<std::string> argv = {RS_TEST_OWNER_PATH};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    ChildProcess owner(argv, true);
    ASSERT_TRUE(owner.waitForLine(waiting, kProgramWait)) << "the program reads from it";
    program.readAvailable();
    // The log keeps growing over both rounds, so the count is taken before the choice. Looking for
    // the text alone would let the first round's message satisfy the second.
    const std::size_t ended = count(program.output(), kEndedByChange);

    openPanel();
    ASSERT_EQ(run("xdotool key Down Return"), 0);
    EXPECT_TRUE(panelCloses());
    EXPECT_TRUE(editorReceivesPaste());
    EXPECT_EQ(readClipboard(), history[1]);
    std::swap(history[0], history[1]);
    // Still waiting when the choice replaced the owner's content: nothing gave up on it first.
    EXPECT_TRUE(waitUntil([&] {
      program.readAvailable();
      return count(program.output(), kEndedByChange) > ended;
    }));
    EXPECT_FALSE(containsLine(program, "no answer"));
    EXPECT_FALSE(containsLine(program, "stalled in the middle of INCR"));
  }
}

// The settings window, opened as a second start of the program opens it.
class SettingsTest : public DesktopTest {
 protected:
  void openSettings() {
    // Needs a program that is already running. The second start then hands over and exits; without
    // a running one it would become the program itself and the wait for its exit would run out.
    ChildProcess second({RS_PROGRAM_PATH});
    ASSERT_TRUE(waitUntil([&] {
      second.readAvailable();
      return second.exitStatus().has_value();
    }));
    ASSERT_TRUE(waitUntil([] { return visibleWindow("Ravelstash Settings"); }));
  }

  std::string settingsFile() const {
    // A file that does not exist yet reads as an empty string, so callers can poll this until the
    // program has saved its settings.
    std::ifstream file(userHome_ / ".config/ravelstash/settings.json");
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  }

  static constexpr std::string_view kSettingsWindow =
      "$(xdotool search --onlyvisible --name '^Ravelstash Settings$')";
};

TEST_F(SettingsTest, RecordedShortcutReplacesTheOldOneAndIsLoadedAtTheNextStart) {
  {
    // The inner block ends this program's ChildProcess before the next start, so the later program
    // has to get the shortcut from the settings file.
    ChildProcess program = startProgram();
    openSettings();
    // The shortcut's button sits at the right end of the first section.
    ASSERT_EQ(run("xdotool mousemove --window " + std::string(kSettingsWindow) + " 388 48 click 1"),
              0);
    ASSERT_EQ(run("xdotool key ctrl+alt+h"), 0);
    // H is code 4; Ctrl and Alt are stored as Command (256) and Option (2048).
    EXPECT_TRUE(waitUntil([&] {
      // Both values are sought in one reading of the file, so they must stand there together. The
      // modifiers are stored as a sum: 256 + 2048 = 2304.
      const std::string text = settingsFile();
      return text.find("\"hotkeyKeyCode\": 4") != std::string::npos &&
             text.find("\"hotkeyModifiers\": 2304") != std::string::npos;
    })) << settingsFile();
    ASSERT_EQ(run("xdotool key alt+F4"), 0);  // openbox closes the active window
    ASSERT_TRUE(waitUntil([] { return !visibleWindow("Ravelstash Settings"); }));
    // The key presses checked below are recorded by the test window, so it must have the keyboard
    // before the old shortcut is sent.
    ASSERT_EQ(run("xdotool windowactivate --sync " + std::to_string(editor_)), 0);

    // Nobody takes the old shortcut any more: it reaches the window in front.
    client->keyPresses.clear();
    ASSERT_EQ(run("xdotool key ctrl+super+v"), 0);
    constexpr xcb_keycode_t kVKey = 55;
    EXPECT_TRUE(client->waitUntil(
        [&] {
          return std::ranges::any_of(client->keyPresses, [&](const xcb_key_press_event_t& press) {
            // The modifiers are left out of this check, unlike in editorReceivesPaste: the
            // shortcut arrives with Super held besides Ctrl.
            return press.detail == kVKey && press.event == editor_;
          });
        },
        kGenerous));
    EXPECT_FALSE(visibleWindow("Clipboard History"));
    ASSERT_EQ(run("xdotool key ctrl+alt+h"), 0);
    EXPECT_TRUE(waitUntil([] { return visibleWindow("Clipboard History"); }));
    ASSERT_EQ(run("xdotool key Escape"), 0);
    ASSERT_TRUE(panelCloses());
  }
  ChildProcess program = startProgram();
  ASSERT_EQ(run("xdotool key ctrl+alt+h"), 0);
  EXPECT_TRUE(waitUntil([] { return visibleWindow("Clipboard History"); }));
}

TEST_F(SettingsTest, PinnedEntriesComeBackByteForByteAndTheirFileGoesWithTheSetting) {
  namespace fs = std::filesystem;
  namespace format = pinned_entries_format;
  const fs::path folder = userHome_ / ".local/share/ravelstash";
  const fs::path file = folder / "pinned-entries";
  const std::string text = "pinned in the last run";
  // The length is given because the data begins with a zero byte, where a plain C string would
  // end. The literal spells out 4 + 7 + 1 = 12 bytes, and the thirteenth is its own terminator, so
  // the data ends in two zero bytes.
  const std::string binary("\x00\x01\xfe\xff binary\x00", 13);
  const auto date = std::chrono::system_clock::time_point(std::chrono::seconds(1700000000));
  const format::Entry entry{
      date, {{{"UTF8_STRING", Bytes(text)}, {"application/x-rs-test", Bytes(binary)}}}};
  const std::string written = format::encode({entry}, 20 << 20).bytes;
  fs::create_directories(folder);
  // The file is written before the program starts, and the temporary stream has closed it by the
  // end of the statement. `written` is kept to compare the bytes later.
  std::ofstream(file, std::ios::binary) << written;
  fs::create_directories(userHome_ / ".config/ravelstash");
  std::ofstream(userHome_ / ".config/ravelstash/settings.json") << R"({"keepPinnedEntries": true})";

  ChildProcess program = startProgram();
  ASSERT_TRUE(waitFor(program, "ravelstash[pins] Restored 1 pinned entry")) << program.output();
  openPanel();
  ASSERT_EQ(run("xdotool key Return"), 0);
  ASSERT_TRUE(panelCloses());
  EXPECT_EQ(readClipboard("UTF8_STRING"), text);
  EXPECT_EQ(readClipboard("application/x-rs-test"), binary);
  const auto fileBytes = [&] {
    std::ifstream in(file, std::ios::binary);
    return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  };
  EXPECT_EQ(fileBytes(), written) << "read, not written back";

  // Its checkbox follows keeping the clipboard, four fields on from the item count.
  openSettings();
  ASSERT_EQ(run("xdotool key Tab Tab Tab Tab space"), 0);
  // The file's removal and the saved setting are waited for separately, so the test does not
  // depend on which comes first.
  ASSERT_TRUE(waitUntil([&] { return !fs::exists(file); }));
  EXPECT_TRUE(waitUntil([&] {
    return settingsFile().find("\"keepPinnedEntries\": false") != std::string::npos;
  })) << settingsFile();
  // Listing a folder that is gone would throw, so this also shows that the folder itself was left
  // in place.
  EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(folder), fs::directory_iterator()),
            std::vector<fs::path>{})
      << "only the file went";

  // On again: the pin of this run is written at once, private, in a folder made private.
  fs::remove_all(folder);
  // The checkbox still has the focus from the Tab presses above, so Space alone switches it back
  // on.
  ASSERT_EQ(run("xdotool key space"), 0);
  ASSERT_TRUE(waitUntil([&] { return fs::exists(file); }));
  // A file can exist before its content is in it, so the test waits for bytes as well before it
  // looks at permissions and decodes.
  ASSERT_TRUE(waitUntil([&] { return !fileBytes().empty(); }));
  EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all);
  const format::Decoded decoded = format::decode(fileBytes(), 20 << 20);
  ASSERT_FALSE(decoded.problem) << *decoded.problem;
  ASSERT_EQ(decoded.entries.size(), 1u);
  // The date written into the file before the start must survive both the restoring and this new
  // writing; a pin stamped with the current time would fail here.
  EXPECT_EQ(decoded.entries[0].date, date);
  EXPECT_TRUE(decoded.entries[0].representations == entry.representations);
}

TEST_F(SettingsTest, LaunchAtLoginCreatesAndRemovesTheAutostartEntry) {
  ChildProcess program = startProgram();
  openSettings();
  const std::filesystem::path entry = userHome_ / ".config/autostart/ravelstash.desktop";
  // From the first field, the item count, past the size, automatic pasting, keeping the
  // clipboard, keeping pinned entries and the selection's two rows to the toggle.
  ASSERT_EQ(run("xdotool key Tab Tab Tab Tab Tab Tab Tab space"), 0);
  ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(entry); }));
  std::ifstream file(entry);
  const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  EXPECT_NE(text.find("\nExec=" RS_PROGRAM_PATH "\n"), std::string::npos) << text;

  ASSERT_EQ(run("xdotool key space"), 0);
  EXPECT_TRUE(waitUntil([&] { return !std::filesystem::exists(entry); }));
}

}  // namespace
}  // namespace ravelstash::testing
