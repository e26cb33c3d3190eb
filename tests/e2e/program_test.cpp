// The whole program on a private X server: started, used from other processes, ended.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "x11/child_process.h"
#include "x11/xvfb_server.h"

namespace ravelstash::testing {
namespace {

using namespace std::chrono_literals;

// Waits are generous: they only bound a failure, never time a success.
constexpr auto kWait = 20s;

bool containsLine(const ChildProcess& process, std::string_view text) {
  return process.output().find(text) != std::string::npos;
}

// A terminal ends its lines with CR LF, so whole-line matching does not fit: look for the text.
bool waitFor(ChildProcess& process, std::string_view text) {
  const auto deadline = std::chrono::steady_clock::now() + kWait;
  while (!containsLine(process, text)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    if (!process.readAvailable() && !containsLine(process, text)) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

bool waitUntil(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + kWait;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(50ms);
  }
  return true;
}

bool visibleWindow(const std::string& name) {
  return std::system(
             ("xdotool search --onlyvisible --name '^" + name + "$' >/dev/null 2>&1").c_str()) == 0;
}

// The height of the visible window called `name`, or -1.
int windowHeight(const std::string& name) {
  ChildProcess geometry({"sh", "-c",
                         "xdotool search --onlyvisible --name '^" + name +
                             "$' getwindowgeometry --shell | sed -n 's/^HEIGHT=//p'"});
  waitUntil([&] { return !geometry.readAvailable(); });
  try {
    return std::stoi(geometry.output());
  } catch (const std::exception&) {
    return -1;
  }
}

std::string readClipboard() {
  ChildProcess reader({"xclip", "-o", "-selection", "clipboard"});
  waitUntil([&] { return !reader.readAvailable(); });
  return reader.output();
}

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = std::filesystem::temp_directory_path() /
            ("ravelstash-e2e-" + std::to_string(getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(home_);
    setenv("DISPLAY", xvfb_.display().c_str(), 1);
    setenv("HOME", home_.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
  }
  void TearDown() override { std::filesystem::remove_all(home_); }

  // The program under a terminal of its own, so that its log lines reach us.
  ChildProcess startProgram() {
    ChildProcess program({"script", "-qfec", RS_PROGRAM_PATH, "/dev/null"});
    EXPECT_TRUE(waitFor(program, "ravelstash[app] Ravelstash is running")) << program.output();
    return program;
  }

  static int run(const std::string& command) { return std::system(command.c_str()); }

  XvfbServer xvfb_;
  std::filesystem::path home_;
};

TEST_F(ProgramTest, RecordsCopiesAnswersTheShortcutAndEndsCleanly) {
  ChildProcess program = startProgram();
  ASSERT_EQ(run("printf hello | xclip -selection clipboard >/dev/null 2>&1"), 0);
  EXPECT_TRUE(waitFor(program, "ravelstash[monitor] Captured clipboard item, 5 bytes"))
      << program.output();

  // The shortcut opens the panel next to the pointer; Return chooses the newest entry and
  // closes it.
  ASSERT_EQ(run("xdotool key ctrl+super+v"), 0);
  EXPECT_TRUE(waitUntil([] { return visibleWindow("Clipboard History"); }));
  ASSERT_EQ(run("xdotool key Return"), 0);
  EXPECT_TRUE(waitUntil([] { return !visibleWindow("Clipboard History"); }));
  EXPECT_EQ(readClipboard(), "hello");

  ASSERT_EQ(run("pkill -TERM -f -x " RS_PROGRAM_PATH), 0);
  EXPECT_TRUE(waitFor(program, "ravelstash[app] Ravelstash is quitting"));
  const auto deadline = std::chrono::steady_clock::now() + kWait;
  while (!program.exitStatus() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(50ms);
  }
  ASSERT_TRUE(program.exitStatus());
  EXPECT_EQ(*program.exitStatus(), 0);
  EXPECT_FALSE(containsLine(program, "hello")) << "clipboard content never reaches the log";
}

TEST_F(ProgramTest, PanelShrinksWithEachDeletedEntry) {
  ChildProcess program = startProgram();
  // Lengths tell the captures apart in the log.
  for (const char* text : {"a", "bb", "cccc"}) {
    ASSERT_EQ(run(std::string("printf ") + text + " | xclip -selection clipboard >/dev/null 2>&1"),
              0);
    EXPECT_TRUE(waitFor(program, std::string("Captured clipboard item, ") +
                                     std::to_string(std::strlen(text)) + " bytes"));
  }
  ASSERT_EQ(run("xdotool key ctrl+super+v"), 0);
  ASSERT_TRUE(waitUntil([] { return visibleWindow("Clipboard History"); }));
  int height = windowHeight("Clipboard History");
  for (int deleted = 1; deleted <= 2; ++deleted) {
    SCOPED_TRACE(deleted);
    ASSERT_EQ(run("xdotool key BackSpace"), 0);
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
  const auto deadline = std::chrono::steady_clock::now() + kWait;
  while (!second.exitStatus() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(50ms);
  }
  ASSERT_TRUE(second.exitStatus());
  EXPECT_EQ(*second.exitStatus(), 0);
  EXPECT_TRUE(waitFor(program, "ravelstash[app] Another start asked for the settings window"))
      << program.output();
  EXPECT_TRUE(waitUntil([] { return visibleWindow("Ravelstash Settings"); }));
}

TEST_F(ProgramTest, WithoutADisplayItSaysSoAndFails) {
  unsetenv("DISPLAY");
  ChildProcess program({"sh", "-c", RS_PROGRAM_PATH " 2>&1"});
  EXPECT_TRUE(waitFor(program, "ravelstash: cannot open the X display; is DISPLAY set?"));
}

}  // namespace
}  // namespace ravelstash::testing
