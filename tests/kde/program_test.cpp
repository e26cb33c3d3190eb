// The whole program in KDE Plasma's compositor, run inside scripts/headless-kwin, which makes
// KWin grant the build's program (and the tests' hands, rs_kwin_hands) fake input and window
// management: copies recorded and chosen back byte for byte, the portal's shortcut opening the
// panel at the pointer, pasting into a Qt window and into a terminal, a program KWin does not grant
// leaving the paste to the user, and a copy outliving the program that made it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/program_helpers.h"
#include "support/temp_dir.h"
#include "support/test_bytes.h"
#include "x11/child_process.h"

namespace ravelstash::testing {
namespace {

constexpr std::string_view kCaptured = "ravelstash[monitor] Captured clipboard item";
constexpr std::string_view kPanel = "Clipboard History";
constexpr int kPointerGap = 8;

int run(const std::string& command) { return std::system(command.c_str()); }

// The tests' hands (tests/kde/kwin_hands.cpp).
int hands(const std::string& arguments) {
  return run(RS_KWIN_HANDS_PATH " " + arguments + " >/dev/null");
}

struct WindowRect {
  bool shown = false;
  int x = 0, y = 0, width = 0, height = 0;
  bool active = false;
};

// The window called `title` as KWin lists it.
WindowRect windowRect(std::string_view title) {
  std::istringstream lines(outputOf(RS_KWIN_HANDS_PATH " windows"));
  std::string line;
  while (std::getline(lines, line)) {
    WindowRect rect;
    int active = 0, consumed = 0;
    if (std::sscanf(line.c_str(), "%d %d %d %d %d %n", &rect.x, &rect.y, &rect.width, &rect.height,
                    &active, &consumed) == 5 &&
        line.substr(consumed) == title) {
      rect.shown = true;
      rect.active = active != 0;
      return rect;
    }
  }
  return {};
}

// KWin's release, "6.3.6", as scripts/headless-kwin tells it.
std::string kwinVersion() {
  const char* version = std::getenv("HEADLESS_KWIN_VERSION");
  return version != nullptr ? version : "";
}

// The window and a margin of the desktop around it, for people to look at. Where this KWin
// takes no screenshots, a note in the picture's place says so.
void screenshot(const WindowRect& rect, const std::string& name) {
  constexpr int kMargin = 16;
  const int left = std::max(0, rect.x - kMargin), top = std::max(0, rect.y - kMargin);
  const int status = hands("screenshot " + std::to_string(left) + " " + std::to_string(top) + " " +
                           std::to_string(rect.x + rect.width + kMargin - left) + " " +
                           std::to_string(rect.y + rect.height + kMargin - top) +
                           " " RS_SCREENSHOT_DIR "/" + name);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 3) {
    const std::string note =
        "No picture: KWin " + kwinVersion() + " takes no screenshots without a render node.\n";
    std::ofstream(std::string(RS_SCREENSHOT_DIR "/") + name + ".txt") << note;
    std::printf("%s", note.c_str());
    return;
  }
  EXPECT_EQ(status, 0);
}

std::string readFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

// Whether this KWin's portal asks the user before it binds a shortcut (Plasma 6.5 and later).
bool portalAsks() {
  const std::string version = kwinVersion();
  int major = 0, minor = 0;
  return std::sscanf(version.c_str(), "%d.%d", &major, &minor) == 2 &&
         (major > 6 || (major == 6 && minor >= 5));
}

constexpr std::string_view kBound = "The desktop bound the shortcut";
constexpr std::string_view kDeclined = "The shortcut was not bound: the request was cancelled";

// Waits until the desktop has answered for the program's shortcut, answering its dialog, where
// it asks, with `answer` as a user would (Return accepts, Escape declines). A program left to
// quit with its dialog up would leave the dialog to the next one.
bool shortcutAnswered(ChildProcess& program, const std::string& answer) {
  bool answered = false;
  return waitUntil([&] {
    program.readAvailable();
    if (program.output().find(kBound) != std::string::npos ||
        program.output().find(kDeclined) != std::string::npos) {
      return true;
    }
    if (!answered && windowRect("Global Shortcuts Requested").active) {
      answered = hands("keys " + answer) == 0;
    }
    return false;
  });
}

class KdeProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("WAYLAND_DISPLAY"), nullptr) << "run through scripts/headless-kwin";
    // A settings file of each test's own.
    setenv("XDG_CONFIG_HOME", (dir_.path() / "config").c_str(), 1);
  }

  void TearDown() override {
    if (program_ && !program_->exitStatus()) {
      run(program_path_ + " --quit >/dev/null 2>&1");
      EXPECT_TRUE(waitUntil([&] { return program_->exitStatus().has_value(); }));
      EXPECT_EQ(program_->exitStatus(), 0) << program_->output();
    }
  }

  // The program under a terminal of its own, so that its log lines reach us, once the desktop
  // has answered for its shortcut.
  ChildProcess& startProgram(const std::string& path = RS_PROGRAM_PATH,
                             const std::string& answer = "Return") {
    program_path_ = path;
    program_.emplace(std::vector<std::string>{"script", "-qfec", path, "/dev/null"});
    EXPECT_TRUE(waitFor(*program_, "ravelstash[app] Ravelstash is running")) << program_->output();
    EXPECT_TRUE(shortcutAnswered(*program_, answer)) << program_->output();
    return *program_;
  }

  // Copies `bytes` as `type` with wl-copy, serving until the returned process ends, and waits
  // until the program has recorded it.
  ChildProcess copy(const std::string& type, const std::string& bytes) {
    const std::size_t before = count(program_->output(), kCaptured);
    const std::string file = writeFileIn(dir_.path().string(), "copied", bytes);
    ChildProcess copier({"sh", "-c", "exec wl-copy --foreground -t \"$0\" <\"$1\"", type, file},
                        true);
    EXPECT_TRUE(waitUntil([&] {
      program_->readAvailable();
      return count(program_->output(), kCaptured) > before;
    })) << program_->output();
    return copier;
  }

  std::string paste(const std::string& type) {
    ChildProcess reader({"wl-paste", "-n", "-t", type}, true);
    waitUntil([&] { return !reader.readAvailable(); });
    return reader.output();
  }

  // Opens the panel with the shortcut, typed where the pointer is.
  WindowRect openPanelAt(int x, int y) {
    EXPECT_EQ(hands("pointer " + std::to_string(x) + " " + std::to_string(y)), 0);
    EXPECT_EQ(hands("keys Ctrl+Super+v"), 0);
    EXPECT_TRUE(waitUntil([] { return windowRect(kPanel).active; })) << program_->output();
    return windowRect(kPanel);
  }

  TempDir dir_;
  std::optional<ChildProcess> program_;
  std::string program_path_;
};

// In a session of its own (kde_declined): once answered, the desktop asks no more.
TEST_F(KdeProgramTest, ADeclinedRequestLeavesTheShortcutUnsetAndSaysSo) {
  if (!portalAsks()) GTEST_SKIP() << "KWin " << kwinVersion() << " binds without asking";
  ChildProcess& program = startProgram(RS_PROGRAM_PATH, "Escape");
  EXPECT_TRUE(containsLine(program, "ravelstash[hotkey] " + std::string(kDeclined)))
      << program.output();
  ASSERT_EQ(run(RS_PROGRAM_PATH " --settings"), 0);
  ASSERT_TRUE(waitUntil([] { return windowRect("Ravelstash Settings").active; }));
  screenshot(windowRect("Ravelstash Settings"), "settings-shortcut-declined.png");
  ASSERT_EQ(run(RS_PROGRAM_PATH " --quit"), 0);
  ASSERT_TRUE(program.waitForExit(kProgramWait));

  // The desktop keeps the refusal: the next start is bound to no trigger, without asking.
  ChildProcess& next = startProgram();
  EXPECT_TRUE(containsLine(
      next,
      "ravelstash[hotkey] The desktop bound the shortcut; it keeps it, and its settings "
      "change it"))
      << next.output();
}

TEST_F(KdeProgramTest, RecordsACopyAndPutsTheChosenOneBackByteForByte) {
  ChildProcess& program = startProgram();
  // The newer protocol where KWin offers it (Plasma 6.4 and later; 6.5 dropped the wlr one).
  const bool ext =
      outputOf("wayland-info").find("ext_data_control_manager_v1") != std::string::npos;
  EXPECT_TRUE(
      containsLine(program, std::string("Clipboard: Wayland, ") +
                                (ext ? "ext-data-control-v1" : "wlr-data-control-unstable-v1")))
      << program.output();
  // KWin 5 offers data-control with the primary selection by version, and never tells it; KWin 6
  // gives it.
  const bool kwin5 = kwinVersion().starts_with("5.");
  EXPECT_EQ(count(program.output(), "data-control gives no primary selection"), kwin5 ? 1u : 0u)
      << program.output();
  const std::string blob = randomBytes(1 << 20, 41);
  {
    ChildProcess first = copy("application/x-ravelstash-test", blob);
    ChildProcess second = copy("text/plain;charset=utf-8", "second");
  }
  ASSERT_EQ(run(RS_PROGRAM_PATH " --toggle"), 0);
  ASSERT_TRUE(waitUntil([] { return windowRect(kPanel).active; })) << program.output();
  ASSERT_EQ(hands("keys Down Return"), 0);
  ASSERT_TRUE(waitUntil([] { return !windowRect(kPanel).shown; }));
  const std::string served = paste("application/x-ravelstash-test");
  EXPECT_EQ(served.size(), blob.size());
  EXPECT_TRUE(served == blob);
}

TEST_F(KdeProgramTest, PortalShortcutOpensThePanelAtThePointerAndPastesIntoQtAndATerminal) {
  ChildProcess& program = startProgram();
  EXPECT_TRUE(containsLine(program, "Panel: placed at the pointer by a KWin script"))
      << program.output();
  ChildProcess intoTerminal = copy("text/plain;charset=utf-8", "into term");
  ChildProcess intoQt = copy("text/plain;charset=utf-8", "into Qt");
  ChildProcess newer = copy("text/plain;charset=utf-8", "newer");

  ChildProcess window({RS_QT_PASTE_WINDOW_PATH});
  ASSERT_TRUE(window.waitForLine("focused", kProgramWait)) << window.output();
  const WindowRect panel = openPanelAt(500, 300);
  EXPECT_EQ(panel.x, 500 + kPointerGap);
  EXPECT_EQ(panel.y, 300 + kPointerGap);
  screenshot(panel, "panel-at-pointer.png");
  ASSERT_EQ(hands("keys Down Return"), 0);
  EXPECT_TRUE(waitFor(program, "Pasting with Ctrl+V into a window of class \"rs-paste-window\""))
      << program.output();
  EXPECT_TRUE(waitFor(window, "text: into Qt")) << window.output();

  // A terminal whose shell writes what it is given to a file. LXTerminal, a GTK program: the
  // foot of Debian 12 ends with SIGFPE on KWin's virtual output, which reports no physical size.
  const std::filesystem::path typed = dir_.path() / "typed";
  const std::string shell = writeFileIn(dir_.path().string(), "shell.sh",
                                        "#!/bin/sh\nstty -icanon -echo\nexec dd bs=1 count=9 of='" +
                                            typed.string() + "' 2>/dev/null\n");
  std::filesystem::permissions(shell, std::filesystem::perms::owner_exec,
                               std::filesystem::perm_options::add);
  ChildProcess terminal(
      {"env", "GDK_BACKEND=wayland", "lxterminal", "--no-remote", "--title=Terminal", "-e", shell});
  ASSERT_TRUE(waitUntil([] { return windowRect("Terminal").active; })) << terminal.output();
  // In the bottom right corner it opens above and to the left of the pointer.
  const WindowRect corner = openPanelAt(1270, 790);
  EXPECT_EQ(corner.x + corner.width, 1270 - kPointerGap);
  EXPECT_EQ(corner.y + corner.height, 790 - kPointerGap);
  ASSERT_EQ(hands("keys Down Down Return"), 0);
  EXPECT_TRUE(waitFor(program, "Pasting with Ctrl+Shift+V into a window of class \"lxterminal\""))
      << program.output();
  EXPECT_TRUE(waitUntil([&] { return readFile(typed) == "into term"; })) << readFile(typed);
}

// Plasma 5.27 keeps the trigger a portal session's token was first bound to: another shortcut,
// as recorded in the settings, must be bound in place of the old one all the same. Plasma 6
// keeps the trigger under the program's desktop entry whatever it asks for later: the settings
// window then shows the desktop's trigger and opens the desktop's settings to change it.
TEST_F(KdeProgramTest, ARecordedShortcutTakesEffectOrTheDesktopKeepsItsOwn) {
  const bool kept = !kwinVersion().starts_with("5.");
  {
    ChildProcess& first = startProgram();
    EXPECT_TRUE(containsLine(
        first, "ravelstash[hotkey] The desktop bound the shortcut to Meta+Ctrl+V" +
                   std::string(kept ? "; it keeps it, and its settings change it" : "")))
        << first.output();
    ASSERT_EQ(run(RS_PROGRAM_PATH " --quit"), 0);
    ASSERT_TRUE(first.waitForExit(kProgramWait));
  }
  // Ctrl+Alt+H: H is code 4; Ctrl and Alt are stored as Command (256) and Option (2048).
  std::filesystem::create_directories(dir_.path() / "config/ravelstash");
  std::ofstream(dir_.path() / "config/ravelstash/settings.json")
      << R"({"hotkeyKeyCode": 4, "hotkeyModifiers": 2304})";
  ChildProcess& program = startProgram();
  const std::string now = kept ? "Ctrl+Super+v" : "Ctrl+Alt+h";
  const std::string before = kept ? "Ctrl+Alt+h" : "Ctrl+Super+v";
  EXPECT_TRUE(containsLine(program, kept ? "ravelstash[hotkey] The desktop bound the shortcut to "
                                           "Meta+Ctrl+V; it keeps it, and its settings change it"
                                         : "ravelstash[hotkey] The desktop bound the shortcut to "
                                           "Ctrl+Alt+H"))
      << program.output();
  // The other keys open nothing (had they, the ones in force would close the panel again).
  ASSERT_EQ(hands("keys " + before + " " + now), 0);
  EXPECT_TRUE(waitUntil([] { return windowRect(kPanel).active; })) << program.output();
  ASSERT_EQ(hands("keys Escape"), 0);
  if (kept) {
    ASSERT_EQ(run(RS_PROGRAM_PATH " --settings"), 0);
    ASSERT_TRUE(waitUntil([] { return windowRect("Ravelstash Settings").active; }));
    screenshot(windowRect("Ravelstash Settings"), "settings-desktop-shortcut.png");
  }
}

// KWin 6 ended, taking the session with it, when a window that a client of its window management
// had fetched by number closed after that client had gone.
TEST_F(KdeProgramTest, WindowClosingAfterTheProgramQuitLeavesKWinRunning) {
  ChildProcess window({RS_QT_PASTE_WINDOW_PATH});
  ASSERT_TRUE(window.waitForLine("focused", kProgramWait)) << window.output();
  ChildProcess& program = startProgram();
  ASSERT_EQ(run(RS_PROGRAM_PATH " --quit"), 0);
  ASSERT_TRUE(program.waitForExit(kProgramWait));
  window.sendSignal(SIGTERM);
  ASSERT_TRUE(window.waitForExit(kProgramWait));
  EXPECT_TRUE(waitUntil([] { return !windowRect("Paste target").shown; }));
  EXPECT_EQ(hands("windows"), 0) << "KWin still answers";
}

// What a password manager marks as secret stays out of the history, whichever data-control
// KWin offers.
TEST_F(KdeProgramTest, MarkedSecretIsNotRecorded) {
  ChildProcess& program = startProgram();
  ChildProcess owner({RS_WAYLAND_TEST_OWNER_PATH, "--text", "text/plain;charset=utf-8", "hunter2",
                      "--text", "x-kde-passwordManagerHint", "secret"});
  ASSERT_TRUE(owner.waitForLine("ready", kProgramWait)) << owner.output();
  EXPECT_TRUE(waitFor(program, "Skipping transient/concealed clipboard contents"))
      << program.output();
  EXPECT_EQ(paste("text/plain;charset=utf-8"), "hunter2") << "the secret stays on the clipboard";
  EXPECT_EQ(count(program.output(), kCaptured), 0u) << program.output();
}

TEST_F(KdeProgramTest, CopyOutlivesTheProgramThatMadeIt) {
  ChildProcess& program = startProgram();
  const std::string blob = randomBytes(1 << 20, 42);
  {
    ChildProcess copier = copy("application/x-ravelstash-test", blob);
  }  // wl-copy ends with the object
  EXPECT_TRUE(waitFor(program, "Kept the clipboard content of a program that quit"))
      << program.output();
  const std::string kept = paste("application/x-ravelstash-test");
  EXPECT_EQ(kept.size(), blob.size());
  EXPECT_TRUE(kept == blob);
}

TEST_F(KdeProgramTest, ProgramKWinDoesNotGrantLeavesThePasteToTheUser) {
  // The same program at a path no desktop entry names.
  const std::filesystem::path copy = dir_.path() / "ravelstash";
  std::filesystem::copy_file(RS_PROGRAM_PATH, copy);
  std::filesystem::permissions(copy, std::filesystem::perms::owner_exec,
                               std::filesystem::perm_options::add);
  ChildProcess& program = startProgram(copy.string());
  EXPECT_TRUE(containsLine(program,
                           "KWin grants this program no fake input (only the installed "
                           "one, through its desktop entry)"))
      << program.output();
  EXPECT_TRUE(containsLine(program, "The compositor does not report its windows"))
      << program.output();
  // The settings window says so.
  ASSERT_EQ(run(copy.string() + " --settings"), 0);
  ASSERT_TRUE(waitUntil([] { return windowRect("Ravelstash Settings").active; }));
  screenshot(windowRect("Ravelstash Settings"), "settings-not-granted.png");
}

}  // namespace
}  // namespace ravelstash::testing
