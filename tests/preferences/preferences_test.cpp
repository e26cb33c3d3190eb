/*
 * Drives the settings window without a desktop, with fakes standing in for the window, key events,
 * login items and the timer queue. PreferencesWindowController makes a form on show() and drops it
 * on close, so a test calls show() before it uses form(). Tests act on the form or change a fake,
 * then read the form's values, the calls the window recorded or the stored defaults. Two of them
 * build a PreferencesView directly, to give it login items or a shortcut service of their own.
 */
#include <gtest/gtest.h>

#include "../paste/paste_fixture.h"
#include "capture/clipboard_monitor.h"
#include "capture/history_store.h"
#include "paste/paste_service.h"
#include "preferences/preferences_window_controller.h"
#include "settings/settings.h"
#include "support/fake_defaults_store.h"
#include "support/fake_input_synthesizer.h"
#include "support/fake_key_event_monitor.h"
#include "support/fake_keyboard_layout.h"
#include "support/fake_login_items.h"
#include "support/fake_main_queue.h"
#include "support/fake_preferences_window.h"
#include "support/fake_workspace.h"

namespace ravelstash {
namespace {

using namespace modifier_flags;

class PreferencesTest : public PasteFixture {
 protected:
  // Asks the controller anew on each call, since a reference kept across a close would point to a
  // form that is gone.
  PreferencesView& form() {
    EXPECT_NE(controller_.form(), nullptr);
    return *controller_.form();
  }

  FakeKeyEventMonitor keyEvents_;
  std::vector<std::shared_ptr<FakePreferencesWindow>> windows_;
  // Declared last because it is handed keyEvents_ and its window maker appends to windows_: both
  // must exist before it and outlive it. The size of windows_ is thus the number of windows asked
  // for.
  PreferencesWindowController controller_{
      settings_, paste_,
      PreferencesWindowServices{
          [this](const std::string& title, PreferencesWindowDelegate& delegate) {
            windows_.push_back(std::make_shared<FakePreferencesWindow>(title, delegate));
            return windows_.back();
          },
          keyEvents_, workspace_, PreferencesServices{loginItems_, input_, layout_, queue_}}};
};

// A stored value outside the fixed steps is inserted in its place, as 30 is between 20 and 50, so
// the list can show the current setting. One that matches a step, such as 20, is not added twice.
TEST(PreferencesView, SizeOptionsIncludeTheStoredValueInOrder) {
  using Options = std::vector<std::int64_t>;
  EXPECT_EQ(PreferencesView::sizeOptions(20), (Options{1, 5, 10, 20, 50, 100}));
  EXPECT_EQ(PreferencesView::sizeOptions(30), (Options{1, 5, 10, 20, 30, 50, 100}));
  EXPECT_EQ(PreferencesView::sizeOptions(0), (Options{0, 1, 5, 10, 20, 50, 100}));
  EXPECT_EQ(PreferencesView::sizeOptions(1000), (Options{1, 5, 10, 20, 50, 100, 1000}));
}

TEST_F(PreferencesTest, WindowIsMadeOnceAndTheFormRebuiltOnEveryShow) {
  controller_.show();
  ASSERT_EQ(windows_.size(), 1u);
  EXPECT_EQ(windows_[0]->title, "Ravelstash Settings");
  EXPECT_EQ(windows_[0]->calls,
            (std::vector<std::string>{"setContent", "center", "activate", "makeKeyAndOrderFront"}));
  PreferencesView* first = controller_.form();
  EXPECT_EQ(windows_[0]->content, first);

  // The window is still open here. A new form can land at the address of an old one, so the
  // content is compared with form() and not with first.
  controller_.show();
  EXPECT_EQ(windows_.size(), 1u);
  EXPECT_NE(controller_.form(), nullptr);
  EXPECT_EQ(windows_[0]->content, controller_.form());

  windows_[0]->close();
  EXPECT_EQ(controller_.form(), nullptr);
  EXPECT_EQ(windows_[0]->content, nullptr);
  controller_.show();
  EXPECT_EQ(windows_.size(), 1u) << "the window is kept for reuse";
}

TEST_F(PreferencesTest, StatusIsRefreshedOnShowAndEveryTwoSecondsWhileShown) {
  input_.trusted = false;
  controller_.show();
  EXPECT_FALSE(form().accessibilityTrusted.get());
  EXPECT_FALSE(form().launchAtLoginEnabled.get());

  input_.trusted = true;
  loginItems_.setStatus(LoginItemStatus::enabled);
  // The form learns of the changed fakes only when its timer reads them. At 1.9 seconds it has not
  // fired, and 0.1 more reaches the two seconds.
  queue_.advance(Seconds(1.9));
  EXPECT_FALSE(form().accessibilityTrusted.get());
  queue_.advance(Seconds(0.1));
  EXPECT_TRUE(form().accessibilityTrusted.get());
  EXPECT_TRUE(form().launchAtLoginEnabled.get());

  windows_[0]->close();
  EXPECT_EQ(queue_.pendingCount(), 0u) << "the timer goes with the form";
}

TEST_F(PreferencesTest, LaunchAtLoginShowsWhatIsInForce) {
  controller_.show();
  form().setLaunchAtLogin(true);
  EXPECT_TRUE(form().launchAtLoginEnabled.get());
  EXPECT_EQ(form().launchAtLoginError.get(), std::nullopt);

  // Changes the status behind the form's back, and refreshStatus() turns the toggle off. That it
  // is still off after the failing call shows that the request alone does not switch it on.
  loginItems_.setStatus(LoginItemStatus::notRegistered);
  form().refreshStatus();
  loginItems_.failWith("Permission denied: ~/.config/autostart");
  form().setLaunchAtLogin(true);
  EXPECT_FALSE(form().launchAtLoginEnabled.get());
  EXPECT_EQ(form().launchAtLoginError.get(),
            "Could not update login item: Permission denied: ~/.config/autostart");

  // Gone after the window is closed and shown again.
  windows_[0]->close();
  controller_.show();
  EXPECT_EQ(form().launchAtLoginError.get(), std::nullopt);

  loginItems_.failWith(std::nullopt);
  form().setLaunchAtLogin(true);
  EXPECT_EQ(form().launchAtLoginError.get(), std::nullopt);
  EXPECT_TRUE(form().launchAtLoginEnabled.get());
}

TEST_F(PreferencesTest, StatusOtherThanEnabledLeavesTheToggleOffWithoutMessage) {
  // Registers without an error yet ends in requiresApproval, so a toggle that went by the return
  // value would show on.
  struct Pending : FakeLoginItems {
    std::optional<std::string> registerItem() override {
      setStatus(LoginItemStatus::requiresApproval);
      return std::nullopt;
    }
  };
  Pending pending;
  Settings settings(defaults_, pending);
  ShortcutRecorder recorder(settings, keyEvents_, layout_, workspace_);
  PreferencesView view(settings, paste_, recorder, {pending, input_, layout_, queue_});
  view.setLaunchAtLogin(true);
  EXPECT_FALSE(view.launchAtLoginEnabled.get());
  EXPECT_EQ(view.launchAtLoginError.get(), std::nullopt);
}

TEST_F(PreferencesTest, ShortcutButtonRecordsAndCloseDuringRecordingKeepsTheShortcut) {
  controller_.show();
  EXPECT_EQ(form().shortcutButtonTitle(), "Ctrl+Super+V");
  form().pressShortcutButton();
  EXPECT_EQ(form().shortcutButtonTitle(), "Type shortcut\u2026");
  EXPECT_TRUE(settings_.isRecordingShortcut.get());

  // Keys reach the recorder while the settings window is key.
  EXPECT_TRUE(keyEvents_.press({4, kCommand | kOption, "h", std::nullopt}));
  EXPECT_EQ(settings_.hotkey.get(), (Hotkey{4, 0x900}));
  EXPECT_EQ(form().shortcutButtonTitle(), "Ctrl+Alt+H");

  // Starts a second recording that only the close ends. A monitor left over could go on taking key
  // presses, hence the count of zero below.
  form().pressShortcutButton();
  windows_[0]->close();
  EXPECT_FALSE(settings_.isRecordingShortcut.get());
  EXPECT_EQ(settings_.hotkey.get(), (Hotkey{4, 0x900}));
  EXPECT_EQ(keyEvents_.monitorCount(), 0u);
}

// Where the desktop keeps the trigger it bound, recording one here would not take effect.
TEST_F(PreferencesTest, ButtonShowsTheDesktopsTriggerAndOpensItsSettings) {
  ShortcutRecorder recorder(settings_, keyEvents_, layout_, workspace_);
  int configured = 0;
  PreferencesServices services{loginItems_, input_, layout_, queue_};
  services.configureShortcut = [&] { ++configured; };
  PreferencesView view(settings_, paste_, recorder, services);
  auto& settings = settings_;

  // While desktopShortcut holds a value, the button shows that text instead of the hotkey, and a
  // press calls configureShortcut without recording. Setting it to nullopt brings back the stored
  // hotkey and the recorder.
  settings.desktopShortcut = "Meta+Ctrl+V";
  EXPECT_EQ(view.shortcutButtonTitle(), "Meta+Ctrl+V");
  EXPECT_EQ(view.shortcutButtonTooltip(),
            "The desktop keeps this shortcut: click to change it in its settings.");
  view.pressShortcutButton();
  EXPECT_EQ(configured, 1);
  EXPECT_FALSE(recorder.isRecording.get());

  settings.desktopShortcut = "";
  EXPECT_EQ(view.shortcutButtonTitle(), "None");
  // Not bound, or not kept: the recorder as everywhere.
  settings.desktopShortcut = std::nullopt;
  EXPECT_EQ(view.shortcutButtonTitle(), "Ctrl+Super+V");
  view.pressShortcutButton();
  EXPECT_TRUE(recorder.isRecording.get());
  EXPECT_EQ(configured, 1);
  recorder.stop();
}

TEST_F(PreferencesTest, KeysWhileAnotherWindowIsKeyPassThrough) {
  controller_.show();
  form().pressShortcutButton();
  // With the window no longer key, press() returns false: the recorder did not take the event. The
  // recording stays open meanwhile.
  windows_[0]->key = false;
  EXPECT_FALSE(keyEvents_.press({4, kCommand | kOption, "h", std::nullopt}));
  EXPECT_EQ(settings_.hotkey.get(), kDefaultHotkey);
  EXPECT_TRUE(settings_.isRecordingShortcut.get());
}

TEST_F(PreferencesTest, StepperStaysInRangeAndStoresEachStep) {
  controller_.show();
  // The first step goes from 2 to 1 and the second stays at 1, the lower bound; below, a step up
  // from 50 stays at 50.
  settings_.maxItems = 2;
  form().stepMaxItems(-1);
  form().stepMaxItems(-1);
  EXPECT_EQ(settings_.maxItems.get(), 1);
  settings_.maxItems = 50;
  form().stepMaxItems(1);
  EXPECT_EQ(settings_.maxItems.get(), 50);
  // std::get throws on another type, so this also checks that the value is stored as a 64-bit
  // integer.
  EXPECT_EQ(std::get<std::int64_t>(*defaults_.objectForKey("maxItems")), 50);
  form().setMaxItemSizeMB(50);
  EXPECT_EQ(std::get<std::int64_t>(*defaults_.objectForKey("maxItemSizeMB")), 50);
}

TEST_F(PreferencesTest, TextsNameKeysInThePlatformsWords) {
  controller_.show();
  EXPECT_EQ(
      form().shortcutButtonTooltip(),
      "Click, then press a key combination including Ctrl, Super or Alt. Press Esc to cancel.");
  EXPECT_EQ(form().autoPasteCaption(),
            "Types the paste keystroke into the window in front where the desktop allows it (see "
            "Permissions below). When off, selecting an item copies it and you press Ctrl+V "
            "yourself.");
}

}  // namespace
}  // namespace ravelstash
