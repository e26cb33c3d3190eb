// The fixtures of the whole-program tests: the program on a private X server, and under a
// window manager with a test window in front.
#pragma once

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/program_helpers.h"
#include "x11/child_process.h"
#include "x11/input/input_fixture.h"

namespace ravelstash::testing {

// The program against a private X server of its own, with a home of its own.
class ProgramTest : public InputFixture {
 protected:
  void SetUp() override {
    InputFixture::SetUp();
    // Apart from the window manager's files under `home`.
    userHome_ = std::filesystem::path(home) / "user";
    std::filesystem::create_directories(userHome_);
    setenv("DISPLAY", server->display().c_str(), 1);
    setenv("HOME", userHome_.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    // The instance's socket too, so that no test finds another test's program.
    const std::filesystem::path runtime = std::filesystem::path(home) / "runtime";
    std::filesystem::create_directory(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
  }

  // The program under a terminal of its own, so that its log lines reach us.
  ChildProcess startProgram(const std::string& option = {}) {
    ChildProcess program({"script", "-qfec",
                          option.empty() ? RS_PROGRAM_PATH : RS_PROGRAM_PATH " " + option,
                          "/dev/null"});
    EXPECT_TRUE(waitFor(program, "ravelstash[app] Ravelstash is running")) << program.output();
    return program;
  }

  using InputFixture::run;
  static int run(const std::string& command) { return std::system(command.c_str()); }

  // Copies each text in turn from another process, each once the program has recorded the one
  // before, so that the history holds them all in order.
  void copy(ChildProcess& program, const std::vector<std::string>& texts) {
    for (const std::string& text : texts) {
      const std::size_t before = count(program.output(), kCaptured);
      ASSERT_EQ(run("printf '%s' '" + text + "' | xclip -selection clipboard >/dev/null 2>&1"), 0);
      ASSERT_TRUE(waitUntil([&] {
        program.readAvailable();
        return count(program.output(), kCaptured) > before;
      })) << program.output();
    }
  }

  static constexpr std::string_view kCaptured = "ravelstash[monitor] Captured clipboard item";
  std::filesystem::path userHome_;
};

// Under a window manager, with a test window as the program in front.
class DesktopTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    startWindowManager();
    editor_ = client->createWindow();
    ASSERT_TRUE(client->waitUntil([&] { return client->focus() == editor_; }, kGenerous))
        << "openbox focuses new windows";
    // Away from the test window, so that the panel does not cover it.
    ASSERT_EQ(run("xdotool mousemove 600 400"), 0);
  }

  void openPanel() {
    ASSERT_EQ(run("xdotool key ctrl+super+v"), 0);
    ASSERT_TRUE(waitUntil([] { return visibleWindow("Clipboard History"); }));
  }

  bool panelCloses() {
    return waitUntil([] { return !visibleWindow("Clipboard History"); });
  }

  // Whether the test window receives Ctrl+V, with Ctrl and nothing else held.
  bool editorReceivesPaste() {
    constexpr xcb_keycode_t kVKey = 55;
    const bool pasted = client->waitUntil(
        [&] {
          return std::ranges::any_of(client->keyPresses, [&](const xcb_key_press_event_t& press) {
            return press.detail == kVKey && press.event == editor_ &&
                   press.state == XCB_MOD_MASK_CONTROL;
          });
        },
        kGenerous);
    client->keyPresses.clear();
    return pasted;
  }

  // The visible panel's geometry as xdotool reports it: X, Y, WIDTH, HEIGHT.
  std::map<std::string, int> panelGeometry() {
    ChildProcess geometry({"sh", "-c",
                           "xdotool search --onlyvisible --name '^Clipboard History$' "
                           "getwindowgeometry --shell"});
    waitUntil([&] { return !geometry.readAvailable(); });
    std::map<std::string, int> values;
    std::istringstream lines(geometry.output());
    for (std::string line; std::getline(lines, line);) {
      const auto equals = line.find('=');
      if (equals != std::string::npos)
        values[line.substr(0, equals)] = std::stoi(line.substr(equals + 1));
    }
    return values;
  }

  std::string panelProperty(const std::string& name) {
    ChildProcess property(
        {"sh", "-c",
         "xprop -id $(xdotool search --onlyvisible --name '^Clipboard History$') " + name});
    waitUntil([&] { return !property.readAvailable(); });
    return property.output();
  }

  xcb_window_t editor_ = XCB_WINDOW_NONE;
};

}  // namespace ravelstash::testing
