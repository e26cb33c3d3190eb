// Typing into other windows where the compositor offers KWin's fake input and no virtual
// keyboard, as Plasma does, against rs_test_compositor; and saying so where it offers neither.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/input_synthesizer.h"
#include "platform/wayland/wayland_input_synthesizer.h"
#include "support/recording_log.h"
#include "x11/child_process.h"

namespace ravelstash::testing {
namespace {

// The longest a single wait may take, not the time for a whole test.
constexpr auto kWait = std::chrono::seconds(20);

// Each test starts its own compositor, whose flags choose what it offers, and connects a
// synthesizer to the returned socket. The synthesizer is a local of the test, so it is gone before
// TearDown ends the compositor.
class FakeInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the name it chose over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/rs_fake_input.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory_ = pattern;
    setLogChannel(&log_);
  }
  // The compositor goes before the directory that holds its socket, and the log channel is unset
  // before log_ is destroyed with the fixture.
  void TearDown() override {
    compositor_.reset();
    setLogChannel(nullptr);
    std::filesystem::remove_all(directory_);
  }

  std::string startCompositor(const std::vector<std::string>& flags) {
    const std::string socket = directory_ + "/wayland-test";
    std::vector<std::string> argv = {RS_TEST_COMPOSITOR_PATH, "--socket", socket};
    argv.insert(argv.end(), flags.begin(), flags.end());
    compositor_ = std::make_unique<ChildProcess>(argv);
    // The socket may be used only once the compositor says it is ready. GoogleTest's ASSERT macros
    // need a function returning void, so a failure here is noted and the test goes on.
    EXPECT_TRUE(compositor_->waitForLine("ready", kWait));
    return socket;
  }

  std::unique_ptr<ChildProcess> compositor_;
  std::string directory_;
  RecordingLog log_;
};

TEST_F(FakeInputTest, KeysAreTypedByCodeWithTheirModifiersPressedAroundThem) {
  WaylandInputSynthesizer input(startCompositor({"--fake-input"}));
  EXPECT_TRUE(input.isTrusted());
  EXPECT_NE(input.accessNote().find("KWin"), std::string::npos) << "says how it types";
  ASSERT_TRUE(compositor_->waitForLine("authenticate Ravelstash", kWait));

  // The V key (stored code 9, evdev 47) with Ctrl and Shift: Ctrl+Shift+V for a terminal.
  ASSERT_TRUE(input.postKeyStroke(9, modifier_flags::kCommand | modifier_flags::kShift));
  // A line holds an evdev code, then 1 for down or 0 for up: kCommand comes out as 29, the left
  // Ctrl, and kShift as 42, the left Shift.
  for (const char* line :
       {"key 29 1", "key 42 1", "key 47 1", "key 47 0", "key 42 0", "key 29 0"}) {
    EXPECT_TRUE(compositor_->waitForLine(line, kWait)) << line << "\n" << compositor_->output();
  }
  const std::string typed = compositor_->output();
  // Positions in the output show the order. A missing line gives npos, the largest value, which
  // could satisfy a comparison from the right, so the loop above has to check that each line is
  // there.
  EXPECT_LT(typed.find("key 42 1"), typed.find("key 47 1")) << "modifiers go down first";
  EXPECT_LT(typed.find("key 47 0"), typed.find("key 42 0")) << "and come up last";
}

TEST_F(FakeInputTest, WithNeitherWayToTypeTheProgramSaysPastingIsLeftToTheUser) {
  // Without flags the compositor has no fake input either; the synthesizer can still be
  // constructed and reports the lack through its answers.
  WaylandInputSynthesizer input(startCompositor({}));
  EXPECT_FALSE(input.isTrusted());
  EXPECT_FALSE(input.postKeyStroke(9, modifier_flags::kCommand));
  EXPECT_NE(input.unavailableNote().find("you paste it yourself"), std::string::npos);
  EXPECT_NE(log_.find("offers no virtual keyboard"), nullptr);
}

}  // namespace
}  // namespace ravelstash::testing
