// The whole program in GNOME's Wayland session, run inside scripts/headless-gnome with the
// extension built for it: copies of Wayland and X11 programs recorded byte for byte, marked ones
// not, a silent owner holding up nothing, a copy outliving the program that made it; the
// shortcut, the panel at the pointer, pasting into the window in front, the top bar's menu; and
// without the extension, or with one the shell does not run, one sentence saying what to do.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "e2e/program_helpers.h"
#include "support/image_fixtures.h"
#include "support/temp_dir.h"
#include "support/test_bytes.h"
#include "x11/child_process.h"

namespace ravelstash::testing {
namespace {

constexpr std::string_view kCaptured = "ravelstash[monitor] Captured clipboard item";
constexpr std::string_view kPanel = "Clipboard History";
constexpr std::string_view kSettings = "Ravelstash Settings";
// The panel's corner keeps this far from the pointer.
constexpr int kPointerGap = 8;
// X keycodes and modifier masks: Ctrl+Super+V, the default shortcut, and Ctrl+Alt+H.
constexpr unsigned kVKey = 55, kHKey = 43;
constexpr unsigned kCtrlSuper = 0x44, kCtrlAlt = 0x0c;

int run(const std::string& command) { return std::system(command.c_str()); }

// A call to the tests' own extension (tests/gnome/test-extension): the user's hands and eyes.
std::string testHands(const std::string& method, const std::string& arguments) {
  return outputOf(
      "gdbus call --session --dest io.github.ravelstash.ShellTests --object-path "
      "/io/github/ravelstash/ShellTests --method io.github.ravelstash.ShellTests." +
      method + " " + arguments);
}

struct WindowRect {
  bool shown = false;
  int x = 0, y = 0, width = 0, height = 0;
  bool focused = false;
};

WindowRect windowRect(std::string_view title) {
  const std::string answer = testHands("WindowRect", "'" + std::string(title) + "'");
  WindowRect rect;
  char shown[8] = {}, focused[8] = {};
  if (std::sscanf(answer.c_str(), "(%7[a-z], %d, %d, %d, %d, %7[a-z])", shown, &rect.x, &rect.y,
                  &rect.width, &rect.height, focused) == 6) {
    rect.shown = std::string_view(shown) == "true";
    rect.focused = std::string_view(focused) == "true";
  }
  return rect;
}

std::string keyList(const std::vector<std::string>& names) {
  std::string list;
  for (const std::string& name : names) list += (list.empty() ? "'" : ", '") + name + "'";
  return "\"[" + list + "]\"";
}

// Each key pressed and let go in turn.
void typeKeys(const std::vector<std::string>& names) {
  EXPECT_EQ(testHands("Keys", keyList(names)), "()\n");
}

// The keys held down together, as a shortcut is typed.
void typeChord(const std::vector<std::string>& names) {
  EXPECT_EQ(testHands("Chord", keyList(names)), "()\n");
}

void movePointer(int x, int y) {
  EXPECT_EQ(testHands("MovePointer", std::to_string(x) + " " + std::to_string(y)), "()\n");
}

void click(int x, int y) {
  EXPECT_EQ(testHands("Click", std::to_string(x) + " " + std::to_string(y)), "()\n");
}

std::string focusedWindowClass() {
  const std::string answer = testHands("FocusedWindow", "");
  const std::size_t comma = answer.rfind(", '");
  if (comma == std::string::npos) return {};
  return answer.substr(comma + 3, answer.rfind('\'') - comma - 3);
}

// What the shell does with an X keycode and modifier mask: 0 for nothing.
unsigned bindingAction(unsigned keycode, unsigned modifiers) {
  const std::string answer =
      testHands("BindingAction", std::to_string(keycode) + " " + std::to_string(modifiers));
  unsigned action = 0;
  std::sscanf(answer.c_str(), "(uint32 %u,)", &action);
  return action;
}

// The top bar's menu of Ravelstash: whether it is shown, and its items (separators empty).
std::pair<bool, std::vector<std::string>> statusMenu() {
  const std::string answer = testHands("StatusMenu", "");
  std::vector<std::string> labels;
  for (std::size_t at = answer.find('\''); at != std::string::npos;) {
    const std::size_t end = answer.find('\'', at + 1);
    if (end == std::string::npos) break;
    labels.push_back(answer.substr(at + 1, end - at - 1));
    at = answer.find('\'', end + 1);
  }
  return {answer.rfind("(true", 0) == 0, labels};
}

// The window and a margin of the desktop around it, for people to look at.
void screenshot(const WindowRect& rect, const std::string& name) {
  constexpr int kMargin = 16;
  // Within the screen: the top bar's menu starts at its top edge.
  const int left = std::max(0, rect.x - kMargin);
  const int top = std::max(0, rect.y - kMargin);
  EXPECT_EQ(testHands("Screenshot", std::to_string(left) + " " + std::to_string(top) + " " +
                                        std::to_string(rect.x + rect.width + kMargin - left) + " " +
                                        std::to_string(rect.y + rect.height + kMargin - top) + " " +
                                        RS_SCREENSHOT_DIR "/" + name),
            "()\n");
}

class GnomeProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("WAYLAND_DISPLAY"), nullptr) << "run through scripts/headless-gnome";
    setenv("XDG_CURRENT_DESKTOP", "GNOME", 1);
    setenv("XDG_SESSION_TYPE", "wayland", 1);
    // A settings file of each test's own.
    setenv("XDG_CONFIG_HOME", (dir_.path() / "config").c_str(), 1);
  }

  void TearDown() override {
    if (program_ && !program_->exitStatus()) {
      run(RS_PROGRAM_PATH " --quit >/dev/null 2>&1");
      EXPECT_TRUE(waitUntil([&] { return program_->exitStatus().has_value(); }));
      EXPECT_EQ(program_->exitStatus(), 0) << program_->output();
    }
  }

  // The program under a terminal of its own, so that its log lines reach us.
  ChildProcess& startProgram() {
    program_.emplace(std::vector<std::string>{"script", "-qfec", RS_PROGRAM_PATH, "/dev/null"});
    EXPECT_TRUE(waitFor(*program_, "ravelstash[app] Ravelstash is running")) << program_->output();
    return *program_;
  }

  // Copies `bytes` as `type` with wl-copy, serving until the returned process ends, and waits
  // until the program has looked at it (recorded it or not).
  ChildProcess copy(const std::string& type, const std::string& bytes,
                    std::string_view logged = kCaptured) {
    const std::size_t before = count(program_->output(), logged);
    const std::string file = writeFileIn(dir_.path().string(), "copied", bytes);
    ChildProcess copier({"sh", "-c", "exec wl-copy --foreground -t \"$0\" <\"$1\"", type, file},
                        true);
    EXPECT_TRUE(waitUntil([&] {
      program_->readAvailable();
      return count(program_->output(), logged) > before;
    })) << program_->output();
    return copier;
  }

  // A second start, which asks the running program to open its settings.
  void openSettings() {
    ASSERT_EQ(run(RS_PROGRAM_PATH " >/dev/null 2>&1"), 0);
    ASSERT_TRUE(waitUntil([] { return windowRect(kSettings).focused; }));
  }

  std::string settingsFile() const {
    std::ifstream file(dir_.path() / "config/ravelstash/settings.json");
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  }

  std::string paste(const std::string& type) {
    ChildProcess reader({"wl-paste", "-n", "-t", type}, true);
    waitUntil([&] { return !reader.readAvailable(); });
    return reader.output();
  }

  TempDir dir_;
  std::optional<ChildProcess> program_;
};

TEST_F(GnomeProgramTest, RecordsCopiesByteForByteButNotMarkedOnes) {
  ChildProcess& program = startProgram();
  EXPECT_TRUE(containsLine(program, "Clipboard: GNOME Shell, through Ravelstash's extension"));
  const auto encoded = fixtures::png(40, 30);
  const std::string png(encoded.begin(), encoded.end());
  const std::string blob = randomBytes(3 << 20, 31);
  // Each copy serves until the next takes its place: one that quits would be kept, by a write
  // of ours that may come after the next copy.
  ChildProcess pngCopy = copy("image/png", png);
  EXPECT_TRUE(containsLine(program, "Captured clipboard item, " + std::to_string(png.size())));
  ChildProcess blobCopy = copy("application/x-ravelstash-test", blob);
  EXPECT_TRUE(containsLine(program, "Captured clipboard item, " + std::to_string(blob.size())));

  // A password manager on Xwayland marks its copy.
  const std::size_t skipped = count(program.output(), "Skipping transient/concealed");
  ChildProcess secret({RS_TEST_OWNER_PATH, "--text", "UTF8_STRING", "hunter2", "--text",
                       "x-kde-passwordManagerHint", "secret"});
  ASSERT_TRUE(secret.waitForLine("ready", kProgramWait));
  EXPECT_TRUE(waitUntil([&] {
    program.readAvailable();
    return count(program.output(), "Skipping transient/concealed") > skipped;
  })) << program.output();
}

TEST_F(GnomeProgramTest, SilentOwnerDoesNotHoldUpTheNextCopy) {
  ChildProcess& program = startProgram();
  ChildProcess silent({RS_TEST_OWNER_PATH, "--silent", "application/x-slow"});
  ASSERT_TRUE(silent.waitForLine("ready", kProgramWait));
  // Recorded long before the silent owner's 15 s are up.
  const auto before = std::chrono::steady_clock::now();
  copy("text/plain;charset=utf-8", "after the silent one");
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(10));
  EXPECT_TRUE(containsLine(program, "Captured clipboard item"));
}

TEST_F(GnomeProgramTest, CopyOutlivesTheProgramThatMadeIt) {
  ChildProcess& program = startProgram();
  const std::string blob = randomBytes(1 << 20, 32);
  {
    ChildProcess copier = copy("application/x-ravelstash-test", blob);
  }  // wl-copy ends with the object
  EXPECT_TRUE(waitFor(program, "Kept the clipboard content of a program that quit"))
      << program.output();
  const std::string kept = paste("application/x-ravelstash-test");
  EXPECT_EQ(kept.size(), blob.size());
  EXPECT_TRUE(kept == blob);
  EXPECT_EQ(count(program.output(), std::string(kCaptured)), 1u)
      << "keeping it records nothing new";
}

TEST_F(GnomeProgramTest, ChosenEntryGoesBackWithEveryTypeByteForByte) {
  ChildProcess& program = startProgram();
  const std::string blob = randomBytes(1 << 20, 33);
  const std::string blobFile = writeFileIn(dir_.path().string(), "blob", blob);
  // The later copy replaces the X11 program's while it runs: one that quit first would be kept,
  // by a write of ours that may come after the later copy.
  std::optional<ChildProcess> later;
  {
    // An X11 program on Xwayland, with several types; it quits once the next copy comes.
    const std::size_t before = count(program.output(), kCaptured);
    ChildProcess owner({RS_TEST_OWNER_PATH, "--text", "text/plain;charset=utf-8", "earlier",
                        "--file", "application/x-ravelstash-test", blobFile, "--text", "text/html",
                        "<p>earlier</p>"});
    ASSERT_TRUE(owner.waitForLine("ready", kProgramWait));
    ASSERT_TRUE(waitUntil([&] {
      program.readAvailable();
      return count(program.output(), kCaptured) > before;
    })) << program.output();
    later.emplace(copy("text/plain;charset=utf-8", "later"));
  }

  ASSERT_EQ(run(RS_PROGRAM_PATH " --toggle"), 0);
  ASSERT_TRUE(waitUntil([] { return windowRect(kPanel).shown; }));
  const WindowRect panel = windowRect(kPanel);
  EXPECT_TRUE(waitUntil([] { return windowRect(kPanel).focused; })) << "the panel has the keyboard";
  EXPECT_EQ(panel.width, 380);
  screenshot(panel, "panel.png");
  typeKeys({"Down", "Return"});
  ASSERT_TRUE(waitUntil([] { return !windowRect(kPanel).shown; })) << "choosing closes the panel";
  EXPECT_TRUE(waitFor(program, "ravelstash[paste]")) << program.output();
  EXPECT_EQ(paste("text/plain;charset=utf-8"), "earlier");
  EXPECT_EQ(paste("text/html"), "<p>earlier</p>");
  const std::string served = paste("application/x-ravelstash-test");
  EXPECT_EQ(served.size(), blob.size());
  EXPECT_TRUE(served == blob);

  // Escape closes the panel and leaves the clipboard alone.
  ASSERT_EQ(run(RS_PROGRAM_PATH " --toggle"), 0);
  ASSERT_TRUE(waitUntil([] { return windowRect(kPanel).focused; }));
  typeKeys({"Down", "Escape"});
  ASSERT_TRUE(waitUntil([] { return !windowRect(kPanel).shown; }));
  EXPECT_EQ(paste("text/plain;charset=utf-8"), "earlier");
  program.readAvailable();
  EXPECT_EQ(count(program.output(), std::string(kCaptured)), 2u) << "our write-back is no copy";
}

TEST_F(GnomeProgramTest, ChosenEntryIsPastedIntoTheWindowThatWasInFront) {
  ChildProcess& program = startProgram();
  EXPECT_FALSE(containsLine(program, "offers no virtual keyboard")) << program.output();
  ChildProcess earlier = copy("text/plain;charset=utf-8", "pasted into Qt");
  ChildProcess newer = copy("text/plain;charset=utf-8", "newer");
  ChildProcess window({RS_QT_PASTE_WINDOW_PATH});
  ASSERT_TRUE(window.waitForLine("focused", kProgramWait)) << window.output();

  ASSERT_EQ(run(RS_PROGRAM_PATH " --toggle"), 0);
  ASSERT_TRUE(waitUntil([] { return windowRect(kPanel).focused; }));
  typeKeys({"Down", "Return"});
  // The window in front when the panel opened gets the keystroke, by its app id.
  EXPECT_TRUE(waitFor(program, "Pasting with Ctrl+V into a window of class \"rs-paste-window\""))
      << program.output();
  EXPECT_TRUE(waitFor(window, "text: pasted into Qt")) << window.output();
}

TEST_F(GnomeProgramTest, ShortcutOpensThePanelAtThePointerAndChoosingPastesIntoFoot) {
  ChildProcess& program = startProgram();
  EXPECT_NE(bindingAction(kVKey, kCtrlSuper), 0u) << "the shell binds the default shortcut";
  ChildProcess earlier = copy("text/plain;charset=utf-8", "into foot");
  ChildProcess newer = copy("text/plain;charset=utf-8", "newer");
  // A terminal whose shell writes what it is given to a file.
  const std::filesystem::path typed = dir_.path() / "typed";
  ChildProcess foot({"foot", "--app-id=foot", "sh", "-c",
                     "stty -icanon -echo; exec dd bs=1 count=9 of=\"$0\" 2>/dev/null",
                     typed.string()});
  ASSERT_TRUE(waitUntil([] { return focusedWindowClass() == "foot"; })) << foot.output();

  movePointer(500, 300);
  typeChord({"Control_L", "Super_L", "v"});
  ASSERT_TRUE(waitUntil([] { return windowRect(kPanel).focused; })) << program.output();
  const WindowRect panel = windowRect(kPanel);
  // Below and to the right of the pointer, as on X11.
  EXPECT_EQ(panel.x, 500 + kPointerGap);
  EXPECT_EQ(panel.y, 300 + kPointerGap);
  screenshot(panel, "panel-at-pointer.png");
  typeKeys({"Down", "Return"});
  EXPECT_TRUE(waitFor(program, "Pasting with Ctrl+Shift+V into a window of class \"foot\""))
      << program.output();
  EXPECT_TRUE(waitUntil([&] {
    std::ifstream file(typed);
    return std::string(std::istreambuf_iterator<char>(file), {}) == "into foot";
  }));

  // In the bottom right corner it opens above and to the left of the pointer, all of it on the
  // monitor.
  movePointer(1270, 790);
  typeChord({"Control_L", "Super_L", "v"});
  ASSERT_TRUE(waitUntil([] { return windowRect(kPanel).focused; }));
  const WindowRect corner = windowRect(kPanel);
  EXPECT_EQ(corner.x + corner.width, 1270 - kPointerGap);
  EXPECT_EQ(corner.y + corner.height, 790 - kPointerGap);
  typeKeys({"Escape"});
  EXPECT_TRUE(waitUntil([] { return !windowRect(kPanel).shown; }));
}

TEST_F(GnomeProgramTest, ShortcutTheShellUsesIsRefusedAndARecordedOneReplacesIt) {
  // Super+M (M is code 46, Super is stored as Control, 4096) shows the shell's notification
  // list: a shortcut from another desktop's session, say. The shell never lets such keys reach
  // a window, so it cannot be recorded here.
  std::filesystem::create_directories(dir_.path() / "config/ravelstash");
  std::ofstream(dir_.path() / "config/ravelstash/settings.json")
      << R"({"hotkeyKeyCode": 46, "hotkeyModifiers": 4096})";
  ChildProcess& program = startProgram();
  EXPECT_TRUE(waitFor(program,
                      "GNOME Shell already uses the shortcut for \"Keybinding to toggle "
                      "the visibility of the notification list\""))
      << program.output();
  openSettings();
  const WindowRect settings = windowRect(kSettings);
  screenshot(settings, "settings-refused.png");

  // The shortcut's button, as on X11, past the decorations Qt draws on Wayland: a title bar of
  // 30 pixels, and borders that take the rest of the width.
  constexpr int kTitleBar = 30;
  const int buttonX = settings.x + (settings.width - 460) / 2 + 388;
  const int buttonY = settings.y + kTitleBar + 48;
  click(buttonX, buttonY);
  typeChord({"Control_L", "Alt_L", "h"});
  // H is code 4; Ctrl and Alt are stored as Command (256) and Option (2048).
  EXPECT_TRUE(waitUntil([&] {
    const std::string text = settingsFile();
    return text.find("\"hotkeyKeyCode\": 4") != std::string::npos &&
           text.find("\"hotkeyModifiers\": 2304") != std::string::npos;
  })) << settingsFile();
  EXPECT_TRUE(waitUntil([] { return bindingAction(kHKey, kCtrlAlt) != 0; }));

  // The old keys open nothing (had they, the new ones would close the panel again).
  typeChord({"Super_L", "m"});
  typeKeys({"Escape"});  // closes the shell's notification list
  typeChord({"Control_L", "Alt_L", "h"});
  ASSERT_TRUE(waitUntil([] { return windowRect(kPanel).focused; }));
  typeKeys({"Escape"});
  ASSERT_TRUE(waitUntil([] { return !windowRect(kPanel).shown; }));

  ASSERT_EQ(run(RS_PROGRAM_PATH " --quit"), 0);
  ASSERT_TRUE(program.waitForExit(kProgramWait));
  EXPECT_EQ(bindingAction(kHKey, kCtrlAlt), 0u) << "the keys do nothing once Ravelstash quit";
}

TEST_F(GnomeProgramTest, TopBarMenuWorksWhileTheProgramRuns) {
  EXPECT_FALSE(statusMenu().first) << "no menu before Ravelstash runs";
  ChildProcess& program = startProgram();
  ChildProcess copied = copy("text/plain;charset=utf-8", "in the menu's history");
  ASSERT_TRUE(waitUntil([] { return statusMenu().first; }));
  const std::string open = testHands("OpenStatusMenu", "");
  WindowRect menu;
  ASSERT_EQ(
      std::sscanf(open.c_str(), "(%d, %d, %d, %d)", &menu.x, &menu.y, &menu.width, &menu.height), 4)
      << open;
  // Opening it names the shortcut as the keyboard types it now.
  const std::vector<std::string> items{"Show Clipboard History (Ctrl+Super+V)",
                                       "",
                                       "Clear History",
                                       "",
                                       "Settings\u2026",
                                       "",
                                       "Quit Ravelstash"};
  EXPECT_TRUE(waitUntil([&] { return statusMenu().second == items; }))
      << testHands("StatusMenu", "");
  screenshot(menu, "top-bar-menu.png");

  testHands("ActivateStatusMenuItem", "'" + items[0] + "'");
  ASSERT_TRUE(waitUntil([] { return windowRect(kPanel).focused; }));
  const int withEntry = windowRect(kPanel).height;
  typeKeys({"Escape"});
  ASSERT_TRUE(waitUntil([] { return !windowRect(kPanel).shown; }));

  testHands("ActivateStatusMenuItem", "'Clear History'");
  testHands("ActivateStatusMenuItem", "'" + items[0] + "'");
  ASSERT_TRUE(waitUntil([] { return windowRect(kPanel).focused; }));
  EXPECT_NE(windowRect(kPanel).height, withEntry) << "the empty history's notice, not the entry";
  typeKeys({"Escape"});
  ASSERT_TRUE(waitUntil([] { return !windowRect(kPanel).shown; }));

  testHands("ActivateStatusMenuItem", "'Settings\u2026'");
  EXPECT_TRUE(waitUntil([] { return windowRect(kSettings).shown; }));

  testHands("ActivateStatusMenuItem", "'Quit Ravelstash'");
  ASSERT_TRUE(program.waitForExit(kProgramWait));
  EXPECT_EQ(program.exitStatus(), 0);
  EXPECT_TRUE(waitUntil([] { return !statusMenu().first; })) << "the menu goes with it";
}

TEST_F(GnomeProgramTest, ExtensionTypesAndBindsForNoOtherProgram) {
  startProgram();
  const std::string call =
      "gdbus call --session --dest io.github.ravelstash.Shell --object-path "
      "/io/github/ravelstash/Shell --method io.github.ravelstash.Shell1.";
  for (const std::string method :
       {"KeyStroke 47 '[29]'", "BindShortcut 43 12", "PlaceWindow 'ravelstash-panel' 0 0"}) {
    EXPECT_NE(outputOf(call + method).find("Only Ravelstash may use its GNOME Shell extension"),
              std::string::npos)
        << method;
  }
  EXPECT_EQ(bindingAction(kHKey, kCtrlAlt), 0u);
}

TEST_F(GnomeProgramTest, WithoutTheExtensionItSaysWhatToDoAndFails) {
  // As in a session where the extension is not enabled: nothing answers on the bus.
  ChildProcess program(
      {"sh", "-c",
       "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/session-bus " RS_PROGRAM_PATH " 2>&1"});
  ASSERT_TRUE(program.waitForExit(kProgramWait));
  EXPECT_EQ(program.exitStatus(), 1);
  program.readAvailable();
  EXPECT_NE(program.output().find("ravelstash: Ravelstash's GNOME Shell extension is not running: "
                                  "enable it with 'gnome-extensions enable "
                                  "ravelstash@ravelstash.github.io' and log out and in again"),
            std::string::npos)
      << program.output();
}

// Two monitors side by side (scripts/headless-gnome with HEADLESS_GNOME_MONITORS="1280x800
// 1024x768"): the panel opens whole on the monitor the pointer is on, never across the edge.
class GnomeTwoMonitorsTest : public GnomeProgramTest {};

TEST_F(GnomeTwoMonitorsTest, PanelStaysOnThePointersMonitor) {
  startProgram();
  ChildProcess copied = copy("text/plain;charset=utf-8", "an entry");
  struct Case {
    int pointerX, pointerY;
    int left, top;  // where the panel's frame must be, for its size
    bool fromRight, fromBottom;
  };
  // The first monitor spans x 0-1279, the second 1280-2303 and y 0-767.
  for (const Case& c : {Case{1270, 400, 1270 - kPointerGap, 400 + kPointerGap, true, false},
                        Case{1285, 5, 1285 + kPointerGap, 5 + kPointerGap, false, false},
                        Case{2295, 760, 2295 - kPointerGap, 760 - kPointerGap, true, true}}) {
    SCOPED_TRACE(std::to_string(c.pointerX) + "," + std::to_string(c.pointerY));
    movePointer(c.pointerX, c.pointerY);
    typeChord({"Control_L", "Super_L", "v"});
    ASSERT_TRUE(waitUntil([] { return windowRect(kPanel).focused; }));
    const WindowRect panel = windowRect(kPanel);
    EXPECT_EQ(c.fromRight ? panel.x + panel.width : panel.x, c.left);
    EXPECT_EQ(c.fromBottom ? panel.y + panel.height : panel.y, c.top);
    typeKeys({"Escape"});
    ASSERT_TRUE(waitUntil([] { return !windowRect(kPanel).shown; }));
  }
}

// Run with an extension that speaks another interface version, as after an update before the
// next login.
TEST(GnomeOtherRelease, ProgramSaysTheExtensionIsOfAnotherReleaseAndFails) {
  setenv("XDG_CURRENT_DESKTOP", "GNOME", 1);
  const TempDir config;
  setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
  ChildProcess program({"sh", "-c", RS_PROGRAM_PATH " 2>&1"});
  ASSERT_TRUE(program.waitForExit(kProgramWait));
  EXPECT_EQ(program.exitStatus(), 1);
  program.readAvailable();
  EXPECT_NE(program.output().find("ravelstash: Ravelstash's GNOME Shell extension is from another "
                                  "release of Ravelstash: log out and in again after updating"),
            std::string::npos)
      << program.output();
}

// GNOME Shell has the extension but does not run it (scripts/headless-gnome
// --refused-extension): out of date, as after an upgrade of GNOME, or failing in its enable().
// The program says so for this release of the shell, and what to do, instead of asking to enable
// what is enabled; and exits.
class GnomeRefusedExtension : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_CURRENT_DESKTOP", "GNOME", 1);
    setenv("XDG_CONFIG_HOME", config_.path().c_str(), 1);
    // "GNOME Shell 43.9": the release as the shell names it.
    shellVersion_ = outputOf("gnome-shell --version");
    shellVersion_ = shellVersion_.substr(0, shellVersion_.find('\n'));
    ASSERT_EQ(shellVersion_.rfind("GNOME Shell ", 0), 0u) << shellVersion_;
  }

  // The program's output, its log included (echoed to a terminal only), once it has exited 1.
  std::string runProgram() {
    ChildProcess program({"script", "-qfec", RS_PROGRAM_PATH, "/dev/null"});
    EXPECT_TRUE(program.waitForExit(kProgramWait));
    EXPECT_EQ(program.exitStatus(), 1);
    program.readAvailable();
    return program.output();
  }

  TempDir config_;
  std::string shellVersion_;
};

TEST_F(GnomeRefusedExtension, OutOfDateIsNamedWithTheShellsRelease) {
  const std::string output = runProgram();
  EXPECT_NE(output.find("ravelstash: " + shellVersion_ +
                        " does not run Ravelstash's extension, which is not made for this release "
                        "of GNOME: install the Ravelstash made for it, or report this to "
                        "Ravelstash's developers."),
            std::string::npos)
      << output;
  EXPECT_EQ(output.find("enable it"), std::string::npos) << output;
}

TEST_F(GnomeRefusedExtension, FailingToStartIsNamedWithTheShellsErrorInTheLog) {
  const std::string output = runProgram();
  EXPECT_NE(output.find("ravelstash: Ravelstash's extension failed to start in " + shellVersion_ +
                        " (the shell's error is in Ravelstash's log): install the Ravelstash made "
                        "for this release of GNOME, or report this to Ravelstash's developers."),
            std::string::npos)
      << output;
  // The fixture lacks its compiled settings schema, which enable() opens first.
  EXPECT_NE(output.find("GNOME Shell's error in Ravelstash's extension: "), std::string::npos)
      << output;
  EXPECT_NE(output.find("gschemas.compiled"), std::string::npos) << output;
}

}  // namespace
}  // namespace ravelstash::testing
