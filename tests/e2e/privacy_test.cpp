// What the program leaves behind: copies, secrets among them, go through the history and back
// to another window, and afterwards the home folder holds nothing but the settings file and
// the log holds none of the content.
#include <gtest/gtest.h>

#include <signal.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "e2e/program_helpers.h"
#include "x11/child_process.h"
#include "x11/input/input_fixture.h"

namespace ravelstash::testing {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The process running `program` with `home` as its HOME.
pid_t findProgram(const fs::path& program, const fs::path& home) {
  // Entries are compared whole, name and value, so a home whose path merely starts with this one
  // does not match.
  const std::string wanted = "HOME=" + home.string();
  for (const auto& entry : fs::directory_iterator("/proc")) {
    std::error_code error;
    // The `exe` link also rules out `script`, which runs with the same HOME. With the error code,
    // an entry that has no such link or may not be read is skipped instead of throwing.
    if (fs::read_symlink(entry.path() / "exe", error) != program || error) continue;
    std::ifstream file(entry.path() / "environ", std::ios::binary);
    for (std::string variable; std::getline(file, variable, '\0');) {
      // `self` and `thread-self` have an `exe` link too, but it leads to the test binary, so
      // `std::stol` gets only numeric names here.
      if (variable == wanted) return static_cast<pid_t>(std::stol(entry.path().filename()));
    }
  }
  return -1;
}

class PrivacyTest : public InputFixture {
 protected:
  void SetUp() override {
    InputFixture::SetUp();
    // A folder below `home`, because the window manager's files lie in `home` itself and the walk
    // at the end of the test would count them.
    userHome_ = fs::path(home) / "user";
    fs::create_directories(userHome_);
    setenv("DISPLAY", server->display().c_str(), 1);
    setenv("HOME", userHome_.c_str(), 1);
    // Whatever the program or its libraries would keep goes under its home, to be seen there.
    for (const char* variable :
         {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"}) {
      unsetenv(variable);
    }
    startWindowManager();
    editor_ = client->createWindow();
    // The paste is sent as key presses to the focused window, so the test window must have the
    // focus before anything is chosen.
    ASSERT_TRUE(client->waitUntil([&] { return client->focus() == editor_; }, kGenerous));
    ASSERT_EQ(std::system("xdotool mousemove 600 400"), 0);
  }

  // Waits until the program's log has `what` more often than `before` times.
  bool logged(ChildProcess& program, std::string_view what, std::size_t times) {
    // `times` is a total over the whole log, not a count from this call on: with four captures
    // logged, 4 returns at once and 5 waits for another.
    return waitUntil([&] {
      program.readAvailable();
      return count(program.output(), what) >= times;
    });
  }

  bool editorReceivesPaste() {
    constexpr xcb_keycode_t kVKey = 55;
    return client->waitUntil(
        [&] {
          return std::ranges::any_of(client->keyPresses, [&](const xcb_key_press_event_t& press) {
            return press.detail == kVKey && press.event == editor_;
          });
        },
        kGenerous);
  }

  fs::path userHome_;
  xcb_window_t editor_ = XCB_WINDOW_NONE;
};

TEST_F(PrivacyTest, NothingButTheSettingsFileIsWrittenAndNoContentIsLogged) {
  // Picked by index below: 0 and 1 are plain text, 2 is the copy marked as secret, 3 the rich text
  // and 4 a file name. All five are searched for at the end.
  const std::vector<std::string> contents = {
      "privacy plain text 7f3a", "hunter2 unmarked secret", "marked secret 9b1c",
      "privacy rich text 44d",   "private-report-55.pdf",
  };
  // The child is `script`, with the program running below it, so the signal at the end needs
  // `findProgram`. The transcript goes to /dev/null and leaves no file.
  ChildProcess program({"script", "-qfec", RS_PROGRAM_PATH, "/dev/null"});
  ASSERT_TRUE(logged(program, "ravelstash[app] Ravelstash is running", 1)) << program.output();

  constexpr std::string_view kCaptured = "ravelstash[monitor] Captured clipboard item";
  std::size_t captured = 0;
  // Each copy once the one before is recorded, so that none is lost between two polls.
  const auto copyWithXclip = [&](const std::string& type, const std::string& command) {
    ASSERT_EQ(
        std::system(
            (command + " | xclip -selection clipboard -t " + type + " >/dev/null 2>&1").c_str()),
        0);
    ASSERT_TRUE(logged(program, kCaptured, ++captured)) << program.output();
  };
  // The text is printf's format inside single quotes, so it must hold no quote, percent sign or
  // backslash.
  copyWithXclip("UTF8_STRING", "printf '" + contents[0] + "'");
  copyWithXclip("UTF8_STRING", "printf '" + contents[1] + "'");
  copyWithXclip("image/png", "convert -size 64x48 plasma: png:-");
  // The shell's printf turns the escaped `\r\n` into the real CR LF that the clipboard check below
  // expects.
  copyWithXclip("text/uri-list", "printf 'file:///home/someone/" + contents[4] + "\\r\\n'");
  {
    ChildProcess marked({RS_TEST_OWNER_PATH, "--text", "UTF8_STRING", contents[2], "--text",
                         "x-kde-passwordManagerHint", "secret"});
    ASSERT_TRUE(marked.waitForLine("ready", kGenerous));
    // `captured` stays at 4 here, since a skipped copy logs no capture; the rich text below is
    // then the fifth.
    ASSERT_TRUE(logged(program, "Skipping transient/concealed clipboard contents", 1))
        << program.output();
  }
  {
    ChildProcess rich({RS_TEST_OWNER_PATH, "--text", "text/html", "<p>" + contents[3] + "</p>",
                       "--text", "UTF8_STRING", contents[3]});
    ASSERT_TRUE(rich.waitForLine("ready", kGenerous));
    ASSERT_TRUE(logged(program, kCaptured, ++captured)) << program.output();

    // The second entry, the file list, goes back to the clipboard and into the window in front.
    ASSERT_EQ(std::system("xdotool key ctrl+super+v"), 0);
    ASSERT_TRUE(waitUntil([] { return visibleWindow("Clipboard History"); }));
    // Down goes from the newest row, the rich text, to the file list. Had the marked secret been
    // recorded between them, it would be chosen here instead.
    ASSERT_EQ(std::system("xdotool key Down Return"), 0);
    EXPECT_TRUE(waitUntil([] { return !visibleWindow("Clipboard History"); }));
    EXPECT_TRUE(editorReceivesPaste());
    EXPECT_EQ(readClipboard("text/uri-list"), "file:///home/someone/" + contents[4] + "\r\n");
  }

  // The kernel's `exe` link holds a resolved path, so the program's path has to be canonical to
  // compare equal.
  const pid_t pid = findProgram(fs::canonical(RS_PROGRAM_PATH), userHome_);
  // Must stop the test when nothing was found: `kill` with -1 signals every process the user may
  // signal.
  ASSERT_GT(pid, 0);
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  ASSERT_TRUE(logged(program, "ravelstash[app] Ravelstash is quitting", 1));
  // Waiting for the end before the walk and the last read lets both cover what the program writes
  // while quitting.
  EXPECT_TRUE(waitUntil([&] { return program.exitStatus().has_value(); }));
  program.readAvailable();

  std::vector<std::string> written;
  for (const auto& entry : fs::recursive_directory_iterator(userHome_)) {
    const fs::path relative = entry.path().lexically_relative(userHome_);
    // The walk reports folders as well, so the two that lead to the settings file are let through
    // by exact path. Anything else counts, even an empty folder or another file beside the
    // settings.
    if (relative == ".config" || relative == ".config/ravelstash" ||
        relative == ".config/ravelstash/settings.json") {
      continue;
    }
    written.push_back(relative.string());
  }
  EXPECT_TRUE(written.empty()) << "written under the home folder: "
                               << ::testing::PrintToString(written);
  // The settings file may be absent; its text is searched only if it opens.
  if (std::ifstream settings{userHome_ / ".config/ravelstash/settings.json"}) {
    const std::string text{std::istreambuf_iterator<char>(settings), {}};
    for (const std::string& content : contents) EXPECT_EQ(text.find(content), std::string::npos);
  }

  for (const std::string& content : contents) {
    EXPECT_EQ(program.output().find(content), std::string::npos)
        << "in the log: " << content << "\n"
        << program.output();
  }
}

}  // namespace
}  // namespace ravelstash::testing
