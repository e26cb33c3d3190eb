// Paste as plain text in the built program: Shift+Return in the panel on a private X server
// with openbox, a test window in front and rich-text-only copies from a test owner.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/program_helpers.h"
#include "x11/child_process.h"
#include "x11/input/input_fixture.h"

namespace ravelstash::testing {
namespace {

class PlainTextTest : public InputFixture {
 protected:
  void SetUp() override {
    InputFixture::SetUp();
    const auto userHome = std::filesystem::path(home) / "user";
    std::filesystem::create_directories(userHome);
    setenv("DISPLAY", server->display().c_str(), 1);
    setenv("HOME", userHome.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    startWindowManager();
    editor_ = client->createWindow();
    ASSERT_TRUE(client->waitUntil([&] { return client->focus() == editor_; }, kGenerous));
    ASSERT_EQ(shell("xdotool mousemove 600 400"), 0);  // off the test window
    program_.emplace(std::vector<std::string>{"script", "-qfec", RS_PROGRAM_PATH, "/dev/null"});
    ASSERT_TRUE(waitFor(*program_, "ravelstash[app] Ravelstash is running")) << program_->output();
  }

  void TearDown() override {
    program_.reset();
    InputFixture::TearDown();
  }

  static int shell(const std::string& command) { return std::system(command.c_str()); }

  // Runs `copy`, another program copying, and returns once the program has recorded it.
  void copied(const std::function<void()>& copy) {
    const std::size_t before = count(program_->output(), kCaptured);
    copy();
    ASSERT_TRUE(waitUntil([&] {
      program_->readAvailable();
      return count(program_->output(), kCaptured) > before;
    })) << program_->output();
  }
  // Offers only `type` with `data`, as an editor copying rich text alone would.
  void copyOnly(const std::string& type, const std::string& data) {
    copied([&] {
      owners_.emplace_back(std::vector<std::string>{RS_TEST_OWNER_PATH, "--text", type, data});
      ASSERT_TRUE(owners_.back().waitForLine("ready", kGenerous));
    });
  }
  void copyText(const std::string& text) {
    copied([&] {
      ASSERT_EQ(shell("printf '%s' '" + text + "' | xclip -selection clipboard >/dev/null 2>&1"),
                0);
    });
  }

  void choose(const std::string& keys) {
    ASSERT_EQ(shell("xdotool key ctrl+super+v"), 0);
    ASSERT_TRUE(waitUntil([] { return visibleWindow("Clipboard History"); }));
    ASSERT_EQ(shell("xdotool key " + keys), 0);
    ASSERT_TRUE(waitUntil([] { return !visibleWindow("Clipboard History"); }));
  }

  // The test window receives Ctrl+V, with Ctrl and nothing else held.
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

  // What the clipboard offers, without the protocol's own targets.
  static std::set<std::string> offeredTypes() {
    std::istringstream lines(readClipboard("TARGETS"));
    std::set<std::string> types;
    for (std::string line; std::getline(lines, line);) {
      if (line != "TARGETS" && line != "TIMESTAMP" && line != "MULTIPLE") types.insert(line);
    }
    return types;
  }

  static constexpr std::string_view kCaptured = "ravelstash[monitor] Captured clipboard item";
  std::optional<ChildProcess> program_;
  std::vector<ChildProcess> owners_;
  xcb_window_t editor_ = XCB_WINDOW_NONE;
};

TEST_F(PlainTextTest, ShiftReturnPastesTheTextOfAnHtmlOnlyCopyAndKeepsTheEntryWhole) {
  const std::string html = "<p>caf&eacute; <b>bold</b></p><p>second</p>";
  copyOnly("text/html", html);
  copyText("later");

  choose("Down shift+Return");
  EXPECT_TRUE(editorReceivesPaste());
  EXPECT_EQ(offeredTypes(), (std::set<std::string>{"UTF8_STRING", "text/plain;charset=utf-8",
                                                   "text/plain", "STRING"}));
  EXPECT_EQ(readClipboard("UTF8_STRING"), "caf\u00e9 bold\nsecond");
  EXPECT_EQ(readClipboard("text/plain"), "caf\u00e9 bold\nsecond");
  EXPECT_EQ(readClipboard("STRING"), "caf\xe9 bold\nsecond") << "Latin-1";

  // The entry kept its HTML and went to the top; the plain text became no entry of its own.
  choose("Return");
  EXPECT_TRUE(editorReceivesPaste());
  EXPECT_EQ(offeredTypes(), std::set<std::string>{"text/html"});
  EXPECT_EQ(readClipboard("text/html"), html);
}

TEST_F(PlainTextTest, RtfOnlyTextBeyondLatin1IsOfferedAsUtf8Alone) {
  copyOnly("text/rtf", R"({\rtf1\ansi caf\'e9 {\b costs} 5 \u8364?\par thanks})");
  choose("shift+Return");
  EXPECT_TRUE(editorReceivesPaste());
  EXPECT_EQ(offeredTypes(),
            (std::set<std::string>{"UTF8_STRING", "text/plain;charset=utf-8", "text/plain"}));
  EXPECT_EQ(readClipboard("UTF8_STRING"), "caf\u00e9 costs 5 \u20ac\nthanks");
}

TEST_F(PlainTextTest, ShiftReturnOnAnImageLeavesThePanelOpenAndTheClipboardAlone) {
  copyText("text");
  copied([&] {
    ASSERT_EQ(shell("convert -size 8x8 xc:red png:- | xclip -selection clipboard -t image/png "
                    ">/dev/null 2>&1"),
              0);
  });
  ASSERT_EQ(shell("xdotool key ctrl+super+v"), 0);
  ASSERT_TRUE(waitUntil([] { return visibleWindow("Clipboard History"); }));
  client->readEvents();
  client->keyPresses.clear();  // the shortcut's modifiers, pressed while the editor had the keys
  ASSERT_EQ(shell("xdotool key shift+Return"), 0);
  // Escape then closes it: had Shift+Return closed it, Escape would reach the test window.
  ASSERT_EQ(shell("xdotool key Escape"), 0);
  EXPECT_TRUE(waitUntil([] { return !visibleWindow("Clipboard History"); }));
  EXPECT_EQ(offeredTypes(), std::set<std::string>{"image/png"});
  client->readEvents();
  for (const auto& press : client->keyPresses) {
    ADD_FAILURE() << "the test window received key " << int{press.detail} << " with state "
                  << press.state;
  }
}

}  // namespace
}  // namespace ravelstash::testing
