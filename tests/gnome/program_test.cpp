// The whole program in GNOME's Wayland session, run inside scripts/headless-gnome with the
// extension built for it: copies of Wayland and X11 programs recorded byte for byte, marked ones
// not, a silent owner holding up nothing, a copy outliving the program that made it, and without
// the extension one sentence saying what to do.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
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

void typeKeys(const std::vector<std::string>& names) {
  std::string list;
  for (const std::string& name : names) list += (list.empty() ? "'" : ", '") + name + "'";
  EXPECT_EQ(testHands("Keys", "\"[" + list + "]\""), "()\n");
}

// The window and a margin of the desktop around it, for people to look at.
void screenshot(const WindowRect& rect, const std::string& name) {
  constexpr int kMargin = 16;
  EXPECT_EQ(
      testHands("Screenshot",
                std::to_string(rect.x - kMargin) + " " + std::to_string(rect.y - kMargin) + " " +
                    std::to_string(rect.width + 2 * kMargin) + " " +
                    std::to_string(rect.height + 2 * kMargin) + " " + RS_SCREENSHOT_DIR "/" + name),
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

}  // namespace
}  // namespace ravelstash::testing
