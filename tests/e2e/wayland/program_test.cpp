// The whole program on Wayland, run inside a headless sway (scripts/headless-sway runs this
// binary there): copies made with wl-clipboard and a multi-type owner, the panel chosen from
// with a virtual keyboard, and the start-up refusals.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "e2e/program_helpers.h"
#include "platform/wayland/wayland_connection.h"
#include "platform/wayland/wayland_keyboard_layout.h"
#include "support/fake_log.h"
#include "support/image_fixtures.h"
#include "support/temp_dir.h"
#include "x11/child_process.h"

namespace ravelstash::testing {
namespace {

// A file of the build where this test runs: scripts/staged-build may have copied the build's
// files for the test user, and says where in RS_BUILD_DIR.
std::string built(std::string_view path) {
  constexpr std::string_view kBuild = RS_BUILD_DIR;
  const char* staged = std::getenv("RS_BUILD_DIR");
  if (staged == nullptr || !path.starts_with(kBuild)) return std::string(path);
  return staged + std::string(path.substr(kBuild.size()));
}

const std::string kProgram = built(RS_PROGRAM_PATH);
const std::string kKeyboard = built(RS_WAYLAND_KEYBOARD_PATH);
const std::string kTestOwner = built(RS_WAYLAND_TEST_OWNER_PATH);
const std::string kSeatOnlyCompositor = built(RS_SEAT_ONLY_COMPOSITOR_PATH);
const std::string kQtPasteWindow = built(RS_QT_PASTE_WINDOW_PATH);
const std::string kScreenshots = built(RS_SCREENSHOT_DIR);
const std::string kToplevels = built(RS_WAYLAND_TOPLEVELS_PATH);

constexpr std::string_view kCaptured = "ravelstash[monitor] Captured clipboard item";
constexpr std::string_view kPanel = "Clipboard History";

int run(const std::string& command) { return std::system(command.c_str()); }

void writeFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

std::string readFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

// labwc (scripts/headless-sway --labwc), which has no IPC: its windows are seen through
// wlr-foreign-toplevel-management, and its key bindings are the user's rc.xml.
bool onLabwc() { return std::getenv("LABWC_PID") != nullptr; }

// Whether rs_wayland_toplevels lists a window called `title`, or an active one of `appId`.
bool toplevelListed(std::string_view title, std::string_view activeAppId = {}) {
  std::istringstream lines(outputOf(kToplevels));
  std::string line;
  while (std::getline(lines, line)) {
    const std::size_t first = line.find(' '), second = line.find(' ', first + 1);
    if (first == std::string::npos || second == std::string::npos) continue;
    const std::string appId = line.substr(first + 1, second - first - 1);
    if (!activeAppId.empty() ? line.starts_with("1 ") && appId == activeAppId
                             : line.substr(second + 1) == title) {
      return true;
    }
  }
  return false;
}

// The window's place as sway lists it: "x y width height", empty when it is not shown.
std::string windowRect(std::string_view name) {
  std::string rect = outputOf("swaymsg -t get_tree | jq -r '.. | objects | select(.name? == \"" +
                              std::string(name) +
                              "\") | \"\\(.rect.x) \\(.rect.y) \\(.rect.width) "
                              "\\(.rect.height)\"'");
  while (!rect.empty() && rect.back() == '\n') rect.pop_back();
  return rect;
}

// The part `rect` ("x y width height") of the screen, for people to look at.
// An empty `rect` is the whole output.
void screenshot(const std::string& rect, const std::string& name) {
  std::string geometry;
  if (!rect.empty()) {
    int x = 0, y = 0, width = 0, height = 0;
    ASSERT_EQ(std::sscanf(rect.c_str(), "%d %d %d %d", &x, &y, &width, &height), 4) << rect;
    geometry = "-g '" + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(width) +
               "x" + std::to_string(height) + "' ";
  }
  // sway lists a window once it is mapped, which may be a frame before Qt has drawn into it: a
  // picture of the background and the pointer alone has only a few colours.
  const std::string file = kScreenshots + "/" + name;
  EXPECT_TRUE(waitUntil([&] {
    return run("grim " + geometry + file) == 0 &&
           std::stoi("0" + outputOf("identify -format %k " + file)) > 64;
  })) << "the picture shows the window drawn";
}

bool windowShown(std::string_view name) {
  if (onLabwc()) return toplevelListed(name);
  return run("swaymsg -t get_tree | jq -e '[.. | objects | select(.name? == \"" +
             std::string(name) + "\")] | length > 0' >/dev/null 2>&1") == 0;
}

class WaylandProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("WAYLAND_DISPLAY"), nullptr)
        << "run through scripts/headless-sway, which starts the compositor";
    ASSERT_EQ(std::getenv("DISPLAY"), nullptr) << "no X server may stand in unnoticed";
    // A settings file of each test's own.
    setenv("XDG_CONFIG_HOME", (dir_.path() / "config").c_str(), 1);
    fifo_ = dir_.path() / "keys";
    ASSERT_EQ(mkfifo(fifo_.c_str(), 0600), 0);
    keyboard_.emplace(std::vector<std::string>{kKeyboard, fifo_.string()});
    // Opening blocks until the keyboard has opened its end.
    keys_ = open(fifo_.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(keys_, 0);
    ASSERT_TRUE(waitFor(*keyboard_, "ready")) << keyboard_->output();
  }

  void TearDown() override {
    if (program_ && !program_->exitStatus()) {
      run(kProgram + " --quit >/dev/null 2>&1");
      EXPECT_TRUE(waitUntil([&] { return program_->exitStatus().has_value(); }));
      EXPECT_EQ(program_->exitStatus(), 0) << program_->output();
    }
    if (keys_ >= 0) close(keys_);
    // Whatever wl-copy still serves ends with the next test's copies; the owner ends here.
    owner_.reset();
  }

  // The program under a terminal of its own, so that its log lines reach us; `environment`
  // holds `env` options.
  ChildProcess& startProgram(const std::string& environment = {}) {
    program_.emplace(std::vector<std::string>{"script", "-qfec",
                                              "env " + environment + " " + kProgram, "/dev/null"});
    EXPECT_TRUE(waitFor(*program_, "ravelstash[app] Ravelstash is running")) << program_->output();
    if (onLabwc()) bindInLabwc(*program_);
    return *program_;
  }

  // The line the program logs for labwc, added to rc.xml as the user would, once a session:
  // from then on the shortcut opens the panel.
  void bindInLabwc(ChildProcess& program) {
    static bool bound = false;
    if (bound) return;
    ASSERT_TRUE(waitFor(program, "</keybind>")) << program.output();
    const std::string& log = program.output();
    const std::size_t start = log.find("<keybind "), end = log.find("</keybind>");
    ASSERT_LT(start, end) << log;
    const std::string line = log.substr(start, end + std::strlen("</keybind>") - start);
    const std::filesystem::path rc =
        std::filesystem::path(std::getenv("HOME")) / ".config" / "labwc" / "rc.xml";
    std::string xml = readFile(rc);
    const std::size_t section = xml.find("</keyboard>");
    ASSERT_NE(section, std::string::npos) << xml;
    writeFile(rc, xml.insert(section, line + "\n"));
    ASSERT_EQ(run("labwc --reconfigure"), 0);
    // labwc reads the file again on its own time: the keys again until they open the panel.
    bool opened = false;
    for (int attempt = 0; attempt < 40 && !opened; ++attempt) {
      type("Ctrl+Super+v");
      for (int poll = 0; poll < 20 && !(opened = windowShown(kPanel)); ++poll) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
    }
    ASSERT_TRUE(opened) << "the line from the log binds the shortcut in labwc";
    type("Escape");
    ASSERT_TRUE(waitUntil([] { return !windowShown(kPanel); }));
    bound = true;
  }

  void type(const std::string& key) {
    const std::string line = key + "\n";
    ASSERT_EQ(write(keys_, line.data(), line.size()), static_cast<ssize_t>(line.size()));
    const std::string answer =
        key.starts_with("click ") ? "clicked " + key.substr(6) : "typed " + key;
    ASSERT_TRUE(waitFor(*keyboard_, answer)) << keyboard_->output();
  }

  // A foot in front, with the keyboard, whose shell writes what it is given into `received`.
  static ChildProcess startTerminalWritingTo(const std::filesystem::path& received) {
    ChildProcess terminal({"foot", "sh", "-c", "cat > " + received.string()}, true);
    EXPECT_TRUE(waitUntil([] {
      if (onLabwc()) return toplevelListed({}, "foot");
      return run("swaymsg -t get_tree | jq -e '[.. | objects | select(.app_id? == \"foot\" and "
                 ".focused)] | length > 0' >/dev/null 2>&1") == 0;
    })) << "foot opens with the keyboard";
    return terminal;
  }

  // Copies `bytes` as `type` with wl-copy and waits until the program recorded one more copy.
  void copy(const std::string& type, std::string_view bytes) {
    const std::filesystem::path file = dir_.path() / "copied";
    writeFile(file, bytes);
    const std::size_t before = count(program_->output(), kCaptured);
    ASSERT_EQ(run("wl-copy -t '" + type + "' < " + file.string() + " >/dev/null 2>&1"), 0);
    ASSERT_TRUE(waitUntil([&] {
      program_->readAvailable();
      return count(program_->output(), kCaptured) > before;
    })) << program_->output();
  }

  // Opens the panel as a compositor binding would, and chooses with the keys.
  void choose(const std::vector<std::string>& keys) {
    ASSERT_EQ(run(kProgram + " --toggle"), 0);
    ASSERT_TRUE(waitUntil([] { return windowShown(kPanel); }));
    for (const std::string& key : keys) type(key);
    ASSERT_TRUE(waitUntil([] { return !windowShown(kPanel); })) << "choosing closes the panel";
  }

  // The clipboard as `type`, as another program reads it.
  std::string paste(const std::string& type) {
    const std::filesystem::path file = dir_.path() / "pasted";
    std::filesystem::remove(file);
    EXPECT_EQ(run("wl-paste -n -t '" + type + "' > " + file.string()), 0);
    return readFile(file);
  }

  TempDir dir_;
  std::filesystem::path fifo_;
  int keys_ = -1;
  std::optional<ChildProcess> keyboard_;
  std::optional<ChildProcess> program_;
  std::optional<ChildProcess> owner_;
};

TEST_F(WaylandProgramTest, RecordsEveryKindOfCopyAndPutsTheChosenEntryBackByteForByte) {
  ChildProcess& program = startProgram();
  // The newer protocol where sway offers it (1.11 and later).
  auto connection = WaylandConnection::open("");
  ASSERT_NE(connection, nullptr);
  EXPECT_TRUE(containsLine(program, std::string("ravelstash[app] Clipboard: Wayland, ") +
                                        (connection->global("ext_data_control_manager_v1")
                                             ? "ext-data-control-v1"
                                             : "wlr-data-control-unstable-v1")))
      << program.output();

  const std::string text = "caf\xc3\xa9 on Wayland";
  const std::vector<std::uint8_t> pngBytes = fixtures::png(40, 30);
  const std::string image(pngBytes.begin(), pngBytes.end());
  std::string binary;
  for (int i = 0; i < 1024; ++i) binary += static_cast<char>(i * 7);
  copy("text/plain;charset=utf-8", text);
  copy("image/png", image);
  copy("application/x-ravelstash-test", binary);
  EXPECT_TRUE(
      containsLine(program, "Captured clipboard item, " + std::to_string(image.size()) + " bytes"));
  EXPECT_TRUE(containsLine(program, "Captured clipboard item, 1024 bytes"));

  // Newest first: the image is second. The shortcut is sway's binding, and sway places the
  // panel, 380 wide, centred on the pointer; labwc places it itself.
  if (onLabwc()) {
    EXPECT_TRUE(containsLine(program, "Shortcut: a key binding of labwc's, in its rc.xml"))
        << program.output();
    type("Ctrl+Super+v");
    ASSERT_TRUE(waitUntil([] { return windowShown(kPanel); }));
    screenshot("", "labwc-panel.png");
  } else {
    EXPECT_TRUE(containsLine(program, "The shortcut is bound in sway as Ctrl+Mod4+55"))
        << program.output();
    ASSERT_EQ(run("swaymsg 'seat - cursor set 300 300' >/dev/null"), 0);
    type("Ctrl+Super+v");
    ASSERT_TRUE(waitUntil([] { return windowShown(kPanel); }));
    const std::string rect = windowRect(kPanel);
    EXPECT_TRUE(rect.starts_with("110 ")) << rect;
    screenshot(rect, "panel.png");
  }
  type("Down");
  type("Return");
  ASSERT_TRUE(waitUntil([] { return !windowShown(kPanel); }));
  EXPECT_TRUE(waitFor(program, "ravelstash[paste] Pasting with Ctrl+V")) << program.output();
  EXPECT_EQ(outputOf("wl-paste -l"), "image/png\n");
  EXPECT_EQ(paste("image/png"), image);

  // The chosen entry went to the top: the binary copy is second now, the text third.
  choose({"Down", "Return"});
  EXPECT_EQ(paste("application/x-ravelstash-test"), binary);
  choose({"3"});
  EXPECT_EQ(paste("text/plain;charset=utf-8"), text);
  EXPECT_FALSE(containsLine(program, "on Wayland")) << "clipboard content never reaches the log";
}

TEST_F(WaylandProgramTest, ChosenEntryIsPastedIntoTheTerminalInFront) {
  // The terminal's shell writes each line it is given into a file.
  const std::filesystem::path received = dir_.path() / "received";
  ChildProcess terminal = startTerminalWritingTo(received);
  ChildProcess& program = startProgram();
  copy("text/plain;charset=utf-8", "pasted on Wayland\n");
  copy("text/plain;charset=utf-8", "newer\n");

  type("Ctrl+Super+v");
  ASSERT_TRUE(waitUntil([] { return windowShown(kPanel); }));
  type("Down");
  type("Return");
  // A terminal: the window's app_id picks Ctrl+Shift+V.
  EXPECT_TRUE(waitFor(program, "Pasting with Ctrl+Shift+V into a window of class \"foot\""))
      << program.output();
  EXPECT_TRUE(waitUntil([&] { return readFile(received) == "pasted on Wayland\n"; }))
      << readFile(received);
}

// wtype, like an on-screen keyboard, types through a keyboard of its own whose keymap has only
// the keys it types; sway hands that keymap to every client, the program included.
TEST_F(WaylandProgramTest, EntryChosenWithAnotherVirtualKeyboardIsPastedIntoTheTerminal) {
  const std::filesystem::path received = dir_.path() / "received";
  ChildProcess terminal = startTerminalWritingTo(received);
  ChildProcess& program = startProgram();
  copy("text/plain;charset=utf-8", "chosen with wtype\n");
  copy("text/plain;charset=utf-8", "newer\n");

  ASSERT_EQ(run(kProgram + " --toggle"), 0);
  ASSERT_TRUE(waitUntil([] { return windowShown(kPanel); }));
  ASSERT_EQ(run("wtype -k Down"), 0);
  ASSERT_EQ(run("wtype -k Return"), 0);
  EXPECT_TRUE(waitFor(program, "Pasting with Ctrl+Shift+V into a window of class \"foot\""))
      << program.output();
  EXPECT_TRUE(waitUntil([&] { return readFile(received) == "chosen with wtype\n"; }))
      << readFile(received);
}

TEST_F(WaylandProgramTest, ChosenEntryIsPastedIntoTheQtWindowThatWasInFront) {
  ChildProcess& program = startProgram();
  copy("text/plain;charset=utf-8", "pasted into Qt");
  copy("text/plain;charset=utf-8", "newer");
  ChildProcess window({kQtPasteWindow});
  ASSERT_TRUE(waitFor(window, "focused")) << window.output();

  type("Ctrl+Super+v");
  ASSERT_TRUE(waitUntil([] { return windowShown(kPanel); }));
  type("Down");
  type("Return");
  // The window in front when the panel opened gets the keystroke, by its app_id.
  EXPECT_TRUE(waitFor(program, "Pasting with Ctrl+V into a window of class \"rs-paste-window\""))
      << program.output();
  EXPECT_TRUE(waitFor(window, "text: pasted into Qt")) << window.output();
}

TEST_F(WaylandProgramTest, EscapeLeavesTheClipboardAlone) {
  ChildProcess& program = startProgram();
  copy("text/plain;charset=utf-8", "older");
  copy("text/plain;charset=utf-8", "newest");
  type("Ctrl+Super+v");
  ASSERT_TRUE(waitUntil([] { return windowShown(kPanel); }));
  type("Down");
  type("Escape");
  ASSERT_TRUE(waitUntil([] { return !windowShown(kPanel); }));
  EXPECT_EQ(paste("text/plain;charset=utf-8"), "newest");
  EXPECT_FALSE(containsLine(program, "Pasting with")) << program.output();
}

// A virtual keyboard's own keymap, with Return and Escape on each other's keys: the panel acts
// on what the keys mean.
TEST_F(WaylandProgramTest, PanelKeysDoWhatTheKeyboardsKeymapSays) {
  ChildProcess& program = startProgram();
  copy("text/plain;charset=utf-8", "older");
  copy("text/plain;charset=utf-8", "newest");
  const std::string line = "swap Return Escape\n";
  ASSERT_EQ(write(keys_, line.data(), line.size()), static_cast<ssize_t>(line.size()));
  ASSERT_TRUE(waitFor(*keyboard_, "swap Return Escape")) << keyboard_->output();
  choose({"Down", "Return"});
  EXPECT_EQ(paste("text/plain;charset=utf-8"), "older");
  EXPECT_TRUE(waitFor(program, "ravelstash[paste] Pasting with")) << program.output();
  choose({"Down", "Escape"});
  EXPECT_EQ(paste("text/plain;charset=utf-8"), "older") << "Escape chose nothing";
  program.readAvailable();
  EXPECT_EQ(count(program.output(), "Pasting with"), 1u) << program.output();
}

// The panel's title is in the user's language; sway's rule finds the panel by its app id still.
TEST_F(WaylandProgramTest, PanelInGermanIsPlacedAtThePointerByItsAppId) {
  startProgram("LC_ALL=de_DE.UTF-8");
  copy("text/plain;charset=utf-8", "eins");
  ASSERT_EQ(run("swaymsg 'seat - cursor set 300 300' >/dev/null"), 0);
  ASSERT_EQ(run(kProgram + " --toggle"), 0);
  constexpr std::string_view kGermanPanel = "Zwischenablage-Verlauf";
  ASSERT_TRUE(waitUntil([&] { return windowShown(kGermanPanel); }));
  EXPECT_TRUE(windowRect(kGermanPanel).starts_with("110 ")) << windowRect(kGermanPanel);
  EXPECT_EQ(outputOf("swaymsg -t get_tree | jq -r '.. | objects | select(.name? == \"" +
                     std::string(kGermanPanel) + "\") | .app_id'"),
            "ravelstash-panel\n");
  type("Escape");
  EXPECT_TRUE(waitUntil([&] { return !windowShown(kGermanPanel); }));
}

TEST_F(WaylandProgramTest, TypingFindsAnEntryAndAPinnedOneOutlivesClearAllAndARestartWhileKept) {
  const std::filesystem::path config = dir_.path() / "config" / "ravelstash";
  std::filesystem::create_directories(config);
  const auto keepPins = [&](bool on) {
    writeFile(config / "settings.json",
              on ? R"({"keepPinnedEntries": true})" : R"({"keepPinnedEntries": false})");
  };
  const auto quit = [&] {
    ASSERT_EQ(run(kProgram + " --quit"), 0);
    ASSERT_TRUE(waitUntil([&] { return program_->exitStatus().has_value(); }));
  };
  const std::string data = "XDG_DATA_HOME=" + (dir_.path() / "data").string();
  keepPins(true);
  ChildProcess& program = startProgram(data);
  for (const char* text : {"alpha report", "beta notes", "gamma"}) {
    copy("text/plain;charset=utf-8", text);
  }
  choose({"r", "e", "p", "o", "Return"});
  EXPECT_EQ(paste("text/plain;charset=utf-8"), "alpha report");

  ASSERT_EQ(run(kProgram + " --toggle"), 0);
  ASSERT_TRUE(waitUntil([] { return windowShown(kPanel); }));
  for (const char* key : {"b", "e", "t"}) type(key);
  screenshot(windowRect(kPanel), "panel-filtered.png");
  type("Ctrl+p");
  type("Escape");  // clears the filter
  screenshot(windowRect(kPanel), "panel-pinned.png");
  int x = 0, y = 0, width = 0, height = 0;
  ASSERT_EQ(std::sscanf(windowRect(kPanel).c_str(), "%d %d %d %d", &x, &y, &width, &height), 4);
  // "Clear All" sits at the header's right end; the panel keeps its top edge as it resizes.
  type("click " + std::to_string(x + width - 30) + " " + std::to_string(y + 18));
  type("Down");  // wraps round the one row left
  type("Return");
  ASSERT_TRUE(waitUntil([] { return !windowShown(kPanel); }));
  EXPECT_EQ(paste("text/plain;charset=utf-8"), "beta notes");
  EXPECT_TRUE(waitFor(program, "ravelstash[paste] Pasting with")) << program.output();

  // Kept while the setting is on: back after a restart, gone after one with it off.
  quit();
  ChildProcess& again = startProgram(data);
  ASSERT_TRUE(waitFor(again, "ravelstash[pins] Restored 1 pinned entry")) << again.output();
  copy("text/plain;charset=utf-8", "after the restart");
  choose({"Return"});  // the first row: the pinned entry
  EXPECT_EQ(paste("text/plain;charset=utf-8"), "beta notes");
  quit();
  keepPins(false);
  ChildProcess& last = startProgram(data);
  copy("text/plain;charset=utf-8", "after the second restart");
  choose({"Return"});
  EXPECT_EQ(paste("text/plain;charset=utf-8"), "after the second restart");
  EXPECT_FALSE(containsLine(last, "Restored")) << last.output();
}

TEST_F(WaylandProgramTest, RecordedShortcutBecomesTheSwayBinding) {
  ChildProcess& program = startProgram();
  ASSERT_TRUE(waitFor(program, "The shortcut is bound in sway as Ctrl+Mod4+55"));
  ASSERT_EQ(run(kProgram + " --settings"), 0);
  ASSERT_TRUE(waitUntil([] { return windowShown("Ravelstash Settings"); }));
  // The shortcut's button, at the right of the first row of the window (sway's rect leaves out its
  // title bar).
  const std::string at = outputOf(
      "swaymsg -t get_tree | jq -r '.. | objects | select(.name? == \"Ravelstash Settings\") | "
      "\"\\(.rect.x + .rect.width - 70) \\(.rect.y + 48)\"'");
  ASSERT_FALSE(at.empty());
  type("click " + at.substr(0, at.find('\n')));
  // The click reaches the window before the keys, which come after it on the same seat.
  type("Ctrl+Alt+h");
  ASSERT_TRUE(waitFor(program, "The shortcut is bound in sway as Ctrl+Mod1+43"))
      << program.output();
  screenshot(windowRect("Ravelstash Settings"), "settings.png");
  // The old keys no longer open the panel; the new ones do.
  type("Ctrl+Super+v");
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_FALSE(windowShown(kPanel));
  type("Ctrl+Alt+h");
  EXPECT_TRUE(waitUntil([] { return windowShown(kPanel); }));

  // Quitting removes the binding: the keys would otherwise start the program again.
  ASSERT_EQ(run(kProgram + " --quit"), 0);
  ASSERT_TRUE(waitUntil([&] { return program.exitStatus().has_value(); }));
  type("Ctrl+Alt+h");
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_FALSE(windowShown(kPanel));
  EXPECT_NE(run(kProgram + " --quit >/dev/null 2>&1"), 0) << "nothing started again";
  EXPECT_NE(readFile(dir_.path() / "config" / "ravelstash" / "settings.json")
                .find("\"hotkeyKeyCode\": 4"),
            std::string::npos)
      << "the H key's position is stored";
}

TEST_F(WaylandProgramTest, CopyOutlivesTheProgramThatMadeIt) {
  ChildProcess& program = startProgram();
  const std::filesystem::path file = dir_.path() / "copied";
  writeFile(file, "kept after wl-copy ended");
  owner_.emplace(std::vector<std::string>{
      "sh", "-c", "exec wl-copy --foreground -t text/plain <" + file.string()});
  ASSERT_TRUE(waitFor(program, std::string(kCaptured))) << program.output();
  owner_->stop();
  EXPECT_TRUE(waitFor(program, "Kept the clipboard content of a program that quit"))
      << program.output();
  EXPECT_EQ(paste("text/plain"), "kept after wl-copy ended");
  EXPECT_EQ(count(program.output(), kCaptured), 1u) << "keeping it records nothing new";
}

TEST_F(WaylandProgramTest, SilentOwnerDoesNotHoldUpTheNextCopy) {
  ChildProcess& program = startProgram();
  // An owner that never answers for one of its types, and stays.
  owner_.emplace(std::vector<std::string>{kTestOwner, "--silent", "application/x-silent", "--text",
                                          "text/plain", "never read"});
  ASSERT_TRUE(waitFor(*owner_, "asked application/x-silent")) << owner_->output();
  // The next copy ends the read it is stuck in: recorded before that read could time out.
  copy("text/plain;charset=utf-8", "next copy");
  EXPECT_FALSE(containsLine(program, "did not answer")) << program.output();
  choose({"1"});
  EXPECT_EQ(paste("text/plain;charset=utf-8"), "next copy");
}

TEST_F(WaylandProgramTest, PanelHidesWhenAnotherWindowTakesTheKeyboard) {
  startProgram();
  copy("text/plain;charset=utf-8", "an entry");
  ChildProcess window({kQtPasteWindow});
  ASSERT_TRUE(waitFor(window, "focused")) << window.output();
  type("Ctrl+Super+v");
  ASSERT_TRUE(waitUntil([] { return windowShown(kPanel); }));
  ASSERT_EQ(run("swaymsg '[app_id=\"rs-paste-window\"] focus' >/dev/null"), 0);
  EXPECT_TRUE(waitUntil([] { return !windowShown(kPanel); }));
  EXPECT_EQ(paste("text/plain;charset=utf-8"), "an entry") << "hiding chose nothing";
}

TEST_F(WaylandProgramTest, MarkedSecretIsNotRecorded) {
  ChildProcess& program = startProgram();
  owner_.emplace(std::vector<std::string>{kTestOwner, "--text", "text/plain;charset=utf-8",
                                          "hunter2", "--text", "x-kde-passwordManagerHint",
                                          "secret"});
  ASSERT_TRUE(waitFor(*owner_, "ready")) << owner_->output();
  EXPECT_TRUE(waitFor(program, "Skipping transient/concealed clipboard contents"))
      << program.output();
  EXPECT_EQ(paste("text/plain;charset=utf-8"), "hunter2") << "the secret stays on the clipboard";

  copy("text/plain;charset=utf-8", "visible");
  EXPECT_EQ(count(program.output(), kCaptured), 1u) << program.output();
  // Had the secret been recorded, it would be the second row.
  choose({"Down", "Return"});
  EXPECT_EQ(paste("text/plain;charset=utf-8"), "visible");
}

TEST_F(WaylandProgramTest, SettingsWindowOpensAndTheShortcutSaysWhatToBind) {
  // An unknown backend in the file is logged and left alone with the other keys.
  const std::string settings = R"({"backend": "mir", "maxItems": 5})";
  std::filesystem::create_directories(dir_.path() / "config" / "ravelstash");
  writeFile(dir_.path() / "config" / "ravelstash" / "settings.json", settings);
  // As on a desktop that neither is sway nor has a GlobalShortcuts portal.
  ChildProcess& program = startProgram("-u SWAYSOCK -u DBUS_SESSION_BUS_ADDRESS");
  EXPECT_TRUE(containsLine(program, "ravelstash[app] The settings file's \"backend\" is \"mir\""))
      << program.output();
  EXPECT_TRUE(containsLine(program, "ravelstash[app] Clipboard: Wayland"));
  EXPECT_TRUE(containsLine(program, "bind the command 'ravelstash --toggle'")) << program.output();

  ASSERT_EQ(run(kProgram + " --settings"), 0);
  EXPECT_TRUE(waitUntil([] { return windowShown("Ravelstash Settings"); }));
  EXPECT_EQ(readFile(dir_.path() / "config" / "ravelstash" / "settings.json"), settings);
}

// labwc binds keys from its rc.xml only: the settings window shows the line to add there, for
// the shortcut as recorded.
TEST_F(WaylandProgramTest, OnLabwcTheSettingsShowTheLineToAddToRcXml) {
  if (!onLabwc()) GTEST_SKIP() << "labwc's own";
  ChildProcess& program = startProgram();
  EXPECT_EQ(count(program.output(), "to the <keyboard> section of ~/.config/labwc/rc.xml"), 1u)
      << "once: " << program.output();
  ASSERT_EQ(run(kProgram + " --settings"), 0);
  ASSERT_TRUE(waitUntil([] { return windowShown("Ravelstash Settings"); }));
  screenshot("", "labwc-settings.png");
}

TEST_F(WaylandProgramTest, TrayIconShowsInTheBarAndOpensThePanel) {
  ASSERT_NE(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr)
      << "run inside dbus-run-session: the tray is a StatusNotifierItem on the session bus";
  // swaybar hosts the tray. The bar sway starts on its own has sway's environment, without the
  // test's bus; the one started here shares it.
  ASSERT_EQ(run("swaymsg 'bar rs-tray mode dock' >/dev/null"), 0);
  ChildProcess bar({"swaybar", "-b", "rs-tray"}, true);
  const std::string watcher =
      "busctl --user get-property org.kde.StatusNotifierWatcher /StatusNotifierWatcher "
      "org.kde.StatusNotifierWatcher ";
  ASSERT_TRUE(waitUntil(
      [&] { return outputOf(watcher + "IsStatusNotifierHostRegistered") == "b true\n"; }));

  ChildProcess& program = startProgram();
  EXPECT_FALSE(containsLine(program, "shows no system tray")) << program.output();
  // One item, named "SERVICE/PATH".
  std::string item;
  ASSERT_TRUE(waitUntil([&] {
    const std::string items = outputOf(watcher + "RegisteredStatusNotifierItems");
    if (!items.starts_with("as 1 \"")) return false;
    item = items.substr(6, items.find('"', 6) - 6);
    return true;
  }));
  const auto slash = item.find('/');
  ASSERT_NE(slash, std::string::npos) << item;
  // What the bar sends when the icon is clicked.
  ASSERT_EQ(run("busctl --user call " + item.substr(0, slash) + " " + item.substr(slash) +
                " org.kde.StatusNotifierItem Activate ii 0 0"),
            0);
  EXPECT_TRUE(waitUntil([] { return windowShown(kPanel); }));
  run("swaymsg 'bar rs-tray mode invisible' >/dev/null");
}

TEST_F(WaylandProgramTest, EndsWithALogLineWhenTheCompositorGoes) {
  // A second sway of the test's own, which the test may end.
  writeFile(dir_.path() / "sway.config", "xwayland disable\n");
  const std::string socket = "wayland-rs-" + std::to_string(getpid());
  ChildProcess compositor(
      {"sh", "-c",
       "exec env WAYLAND_DISPLAY= SWAYSOCK=" + (dir_.path() / "sway.sock").string() + " sway -c " +
           (dir_.path() / "sway.config").string() + " 2>&1"},
      true);
  // sway names its socket itself: the first free wayland-N.
  std::string display;
  ASSERT_TRUE(waitUntil([&] {
    const std::string runtime = std::getenv("XDG_RUNTIME_DIR");
    for (const auto& entry : std::filesystem::directory_iterator(runtime)) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with("wayland-") && !name.ends_with(".lock") &&
          name != std::getenv("WAYLAND_DISPLAY")) {
        display = name;
        return true;
      }
    }
    return false;
  }));
  ChildProcess& program = startProgram("WAYLAND_DISPLAY=" + display +
                                       " SWAYSOCK=" + (dir_.path() / "sway.sock").string());
  EXPECT_TRUE(containsLine(program, "ravelstash[app] Clipboard: Wayland")) << program.output();
  compositor.stop();
  // Whichever notices first, the clipboard's connection or Qt's (which ends the process at
  // once), the log says why it ends.
  EXPECT_TRUE(waitUntil([&] {
    program.readAvailable();
    return containsLine(program,
                        "ravelstash[app] The connection to the Wayland compositor broke; "
                        "Ravelstash ends with it") ||
           containsLine(program,
                        "ravelstash[qt] The Wayland connection broke. Did the Wayland "
                        "compositor die?");
  })) << program.output();
  EXPECT_TRUE(waitUntil([&] { return program.exitStatus().has_value(); }));
  EXPECT_NE(program.exitStatus(), 0);
}

TEST_F(WaylandProgramTest, KeyboardLayoutFollowsTheKeymapsOfTheSeatsKeyboard) {
  auto connection = WaylandConnection::open("");
  ASSERT_NE(connection, nullptr);
  WaylandKeyboardLayout layout(*connection);
  // Virtual codes are key positions: 9 is the V key, 6 the key left of X, 0 the A key.
  const auto typesNow = [&](std::uint16_t key, const std::string& text) {
    return waitUntil([&] {
      connection->roundtrip();
      return layout.translate(key) == text;
    });
  };
  EXPECT_TRUE(typesNow(9, "v"));
  EXPECT_TRUE(typesNow(6, "z"));
  EXPECT_EQ(layout.translate(36), std::nullopt) << "Return types no key name";

  const std::string line = "layout de\n";
  ASSERT_EQ(write(keys_, line.data(), line.size()), static_cast<ssize_t>(line.size()));
  ASSERT_TRUE(waitFor(*keyboard_, "layout de")) << keyboard_->output();
  EXPECT_TRUE(typesNow(6, "y")) << layout.translate(6).value_or("(none)");
  EXPECT_EQ(layout.translate(0), "a");

  // wtype's keyboard has only the keys it types; the seat hands its keymap round while it types,
  // and the layout keeps naming the keys of a whole keyboard. wtype's keys are handled before it
  // exits.
  ASSERT_EQ(run("wtype -k Return"), 0);
  connection->roundtrip();
  EXPECT_EQ(layout.translate(0), "a");
}

// Through the layout; the virtual keyboard reads the seat's keymap the same way.
TEST(WaylandKeymap, FileShorterThanAnnouncedIsRefusedNotRead) {
  const std::string socket = "rs-lying-keymap-" + std::to_string(getpid());
  ChildProcess compositor({kSeatOnlyCompositor, socket, "lying-keymap"});
  ASSERT_TRUE(waitFor(compositor, "listening")) << compositor.output();
  FakeLog log;
  auto connection = WaylandConnection::open(socket);
  ASSERT_NE(connection, nullptr);
  WaylandKeyboardLayout layout(*connection);
  ASSERT_TRUE(connection->roundtrip());
  EXPECT_EQ(layout.translate(9), std::nullopt);
  const auto refused = std::ranges::find_if(log.lines(), [](const FakeLog::Line& line) {
    return line.message.find("keymap file shorter than its stated 65536 bytes") !=
           std::string::npos;
  });
  EXPECT_NE(refused, log.lines().end());
}

struct Refusal {
  const char* name;
  std::string environment;  // `env` options
  std::string options;
  std::string message;  // all the program prints
};

class RefusalTest : public ::testing::TestWithParam<Refusal> {};

TEST_P(RefusalTest, SaysWhyInOneSentenceAndFails) {
  const Refusal& refusal = GetParam();
  TempDir config;
  std::filesystem::create_directories(config.path() / "ravelstash");
  writeFile(config.path() / "ravelstash" / "settings.json", R"({"backend": "x11"})");
  std::optional<ChildProcess> compositor;
  std::string environment = refusal.environment;
  if (environment.find("SEAT_ONLY") != std::string::npos) {
    const std::string socket = "rs-seat-only-" + std::to_string(getpid());
    compositor.emplace(std::vector<std::string>{kSeatOnlyCompositor, socket});
    ASSERT_TRUE(waitFor(*compositor, "listening")) << compositor->output();
    environment.replace(environment.find("SEAT_ONLY"), 9, socket);
  }
  environment += " XDG_CONFIG_HOME=" + config.path().string();
  ChildProcess program(
      {"sh", "-c", "env " + environment + " " + kProgram + " " + refusal.options + " 2>&1"});
  ASSERT_TRUE(waitUntil([&] {
    program.readAvailable();
    return program.exitStatus().has_value();
  })) << program.output();
  while (program.readAvailable()) {
  }
  EXPECT_EQ(program.exitStatus(), 1);
  EXPECT_EQ(program.output(), "ravelstash: " + refusal.message + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    WaylandProgram, RefusalTest,
    ::testing::Values(
        Refusal{"X11WithoutDisplay", "", "--backend x11",
                "X11 was chosen (--backend x11), but DISPLAY is not set, so there is no X display "
                "to run on."},
        Refusal{"X11FromTheSettingsFile", "", "",
                "X11 was chosen (\"backend\": \"x11\" in the settings file), but DISPLAY is not "
                "set, so there is no X display to run on."},
        Refusal{"WaylandWithoutCompositor", "-u WAYLAND_DISPLAY", "--backend wayland",
                "Wayland was chosen (--backend wayland), but WAYLAND_DISPLAY is not set, so "
                "there is no Wayland compositor to connect to."},
        Refusal{"GnomeWithoutItsExtension", "WAYLAND_DISPLAY=SEAT_ONLY XDG_CURRENT_DESKTOP=GNOME",
                "--backend auto",
                "Ravelstash's GNOME Shell extension is not running: enable it with "
                "'gnome-extensions enable ravelstash@ravelstash.github.io' and log out and in "
                "again."},
        Refusal{"OtherCompositorWithoutDataControl",
                "WAYLAND_DISPLAY=SEAT_ONLY XDG_CURRENT_DESKTOP=labwc", "--backend wayland",
                "This Wayland compositor (labwc) offers neither ext-data-control-v1 nor "
                "wlr-data-control-unstable-v1, through which a program watches the clipboard: "
                "start Ravelstash with --backend x11 to watch through XWayland, missing copies "
                "made in Wayland windows."}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ravelstash::testing
