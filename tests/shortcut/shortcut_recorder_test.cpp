/*
 * Drives a ShortcutRecorder with fake key presses and checks what it stores, when it beeps and
 * whether it keeps listening. start() installs a key monitor and raises the recorder's flag and
 * the one in the settings; a press is then accepted, refused or taken as a cancel, and stop()
 * lowers both flags. Whether a press counts also depends on the window, which tests can unfocus or
 * destroy in the middle of a recording.
 */
#include "shortcut/shortcut_recorder.h"

#include <gtest/gtest.h>

#include "platform/input_synthesizer.h"
#include "settings/settings.h"
#include "shortcut/key_display.h"
#include "support/fake_defaults_store.h"
#include "support/fake_key_event_monitor.h"
#include "support/fake_keyboard_layout.h"
#include "support/fake_login_items.h"
#include "support/fake_workspace.h"

namespace ravelstash {
namespace {

using namespace modifier_flags;

struct Window : RecorderWindow {
  bool isKeyWindow() override { return key; }
  bool key = true;
};

class ShortcutRecorderTest : public ::testing::Test {
 protected:
  // window_ must stay the only owner: the test that resets it relies on the recorder not keeping
  // the window alive.
  ShortcutRecorderTest() { recorder_.window = window_; }

  FakeDefaultsStore defaults_;
  FakeLoginItems loginItems_;
  Settings settings_{defaults_, loginItems_};
  FakeKeyEventMonitor monitors_;
  FakeKeyboardLayout layout_;
  FakeWorkspace workspace_;
  std::shared_ptr<Window> window_ = std::make_shared<Window>();
  // Declared last so that it is destroyed first: it is built on the members above, and a monitor
  // handle's destructor reaches back into monitors_.
  ShortcutRecorder recorder_{settings_, monitors_, layout_, workspace_};
};

TEST_F(ShortcutRecorderTest, AcceptsAndRefusesCombinations) {
  struct Case {
    const char* name;
    std::uint16_t keyCode;
    std::uint32_t flags;
    enum { accepted, refused, cancelled } outcome;
  };
  // Names use the word profile, so kCommand reads Ctrl and kControl reads Super. kCommand alone is
  // refused with V but accepted with Esc: the outcome depends on the key as well as the modifiers.
  const std::vector<Case> cases = {
      {"Ctrl+Super+V", 9, kCommand | kControl, Case::accepted},
      {"Ctrl+V alone", 9, kCommand, Case::refused},
      {"Ctrl+Shift+V", 9, kCommand | kShift, Case::accepted},
      {"Ctrl+Esc", 53, kCommand, Case::accepted},
      {"Shift+Esc", 53, kShift, Case::refused},
      {"Esc alone", 53, 0, Case::cancelled},
      {"a letter alone", 0, 0, Case::refused},
      {"Shift and a letter", 0, kShift, Case::refused},
      {"Caps Lock and Fn with a letter", 0, kCapsLock | kFunction, Case::refused},
      {"Alt+H", 4, kOption, Case::accepted},
      {"Super+F1", 122, kControl, Case::accepted},
      {"Caps Lock does not join the mask", 4, kOption | kCapsLock, Case::accepted},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // One recorder and one settings object serve the whole table, so a shortcut accepted in one
    // case must not linger into the next.
    settings_.hotkey = kDefaultHotkey;
    workspace_.beeps = 0;
    recorder_.start();
    // The press is used up whatever the outcome, even when refused.
    EXPECT_TRUE(monitors_.press({c.keyCode, c.flags, "", std::nullopt}));
    // Only a refusal leaves the monitor installed and both flags up, so another combination can be
    // tried at once.
    const bool stillRecording = c.outcome == Case::refused;
    EXPECT_EQ(recorder_.isRecording.get(), stillRecording);
    EXPECT_EQ(settings_.isRecordingShortcut.get(), stillRecording);
    EXPECT_EQ(monitors_.monitorCount(), stillRecording ? 1u : 0u);
    EXPECT_EQ(workspace_.beeps, c.outcome == Case::refused ? 1 : 0);
    // For Alt+H with Caps Lock this is {4, 0x800}: the Caps Lock flag is gone from the stored
    // mask.
    const Hotkey expected = c.outcome == Case::accepted
                                ? Hotkey{c.keyCode, KeyDisplay::carbonModifiers(c.flags)}
                                : kDefaultHotkey;
    EXPECT_EQ(settings_.hotkey.get(), expected);
    recorder_.stop();
  }
}

TEST_F(ShortcutRecorderTest, KeysOfAnotherWindowPassThrough) {
  recorder_.start();
  window_->key = false;
  EXPECT_FALSE(monitors_.press({4, kOption, "h", std::nullopt}));
  EXPECT_TRUE(recorder_.isRecording.get());

  // Focus is restored first, so that only the missing window can explain why the next press passes
  // through.
  window_->key = true;
  window_.reset();  // the settings window is gone
  EXPECT_FALSE(monitors_.press({4, kOption, "h", std::nullopt}));
  EXPECT_EQ(settings_.hotkey.get(), kDefaultHotkey);
}

TEST_F(ShortcutRecorderTest, StartTwiceInstallsOneMonitorAndStopAlwaysClearsBothFlags) {
  recorder_.start();
  recorder_.start();
  EXPECT_EQ(monitors_.installs(), 1);

  recorder_.stop();
  std::vector<bool> recordingDeliveries;
  Cancellable subscription = settings_.isRecordingShortcut.publisher().dropFirst().sink(
      [&](bool value) { recordingDeliveries.push_back(value); });
  int recorderChanges = 0;
  Cancellable changes = recorder_.onWillChange([&] { ++recorderChanges; });
  recorder_.stop();
  // This stop() finds nothing recording, yet false is delivered again and one change is announced:
  // repeated values are not filtered out.
  EXPECT_EQ(recordingDeliveries, std::vector<bool>{false});
  EXPECT_EQ(recorderChanges, 1);
}

}  // namespace
}  // namespace ravelstash
