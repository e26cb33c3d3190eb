/*
 * Follows the global shortcut from the settings to the hotkey service and a press back to the
 * callback. The manager registers the stored shortcut when constructed, then reacts to changes of
 * the shortcut and of the recording state. A press is queued on the main queue, so tests call
 * runPending() before they expect the callback. The log and shortcutProblem show what happens when
 * registration fails.
 */
#include "shortcut/hotkey_manager.h"

#include <gtest/gtest.h>

#include "settings/settings.h"
#include "support/fake_defaults_store.h"
#include "support/fake_hotkey_service.h"
#include "support/fake_log.h"
#include "support/fake_login_items.h"
#include "support/fake_main_queue.h"

namespace ravelstash {
namespace {

class HotkeyManagerTest : public ::testing::Test {
 protected:
  // Leaves out the identity, so tests can compare key codes and modifiers alone.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> registered() const {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> result;
    for (const auto& r : service_.active()) result.emplace_back(r.keyCode, r.modifiers);
    return result;
  }

  FakeLog log_;
  FakeMainQueue queue_;
  FakeDefaultsStore defaults_;
  FakeLoginItems loginItems_;
  Settings settings_{defaults_, loginItems_};
  FakeHotkeyService service_;
  // Optional so that a test can destroy the manager while the queue and service live on. It comes
  // after the objects it refers to, which must outlive it.
  std::optional<HotkeyManager> manager_{std::in_place, settings_, service_, queue_};
  int presses_ = 0;
};

using Registered = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

TEST_F(HotkeyManagerTest, RegistersTheStoredShortcutWithItsOwnIdentity) {
  ASSERT_EQ(service_.active().size(), 1u);
  const auto registration = service_.active()[0];
  EXPECT_EQ(registration.keyCode, 9u);
  EXPECT_EQ(registration.modifiers, 0x1100u);
  EXPECT_EQ(registration.id.signature, HotkeyManager::kSignature);
  EXPECT_EQ(registration.id.id, 1u);
  EXPECT_TRUE(service_.hasHandler());
}

TEST_F(HotkeyManagerTest, PressCallsBackOnALaterTurn) {
  manager_->onHotkey = [&] { ++presses_; };
  EXPECT_TRUE(service_.press(9, 0x1100));
  EXPECT_EQ(presses_, 0) << "never inside the event system's call";
  queue_.runPending();
  EXPECT_EQ(presses_, 1);

  // The first identity has the manager's number, 1, but another signature, and the second press
  // has none. Both are declined and nothing is queued.
  EXPECT_FALSE(service_.pressForeign(HotkeyId{0x41424344, 1}));
  EXPECT_FALSE(service_.pressForeign(std::nullopt));
  queue_.runPending();
  EXPECT_EQ(presses_, 1);
}

TEST_F(HotkeyManagerTest, PressWithoutCallbackOrAfterTearDownDoesNothing) {
  service_.press(9, 0x1100);
  queue_.runPending();  // no callback set: nothing happens

  manager_->onHotkey = [&] { ++presses_; };
  service_.press(9, 0x1100);
  // Destroys the manager between the press and the turn that would deliver it, so the queued work
  // must not reach a dead object.
  manager_.reset();
  queue_.runPending();
  EXPECT_EQ(presses_, 0) << "the queued press died with the manager";
  EXPECT_TRUE(service_.active().empty());
  EXPECT_FALSE(service_.hasHandler());
}

TEST_F(HotkeyManagerTest, FollowsAssignmentsOfTheShortcut) {
  // Construction has already registered once, so attempts are counted from here.
  const int before = service_.attempts();
  settings_.hotkey = Hotkey{9, 0x1100};  // the first assignment re-registers even when equal
  EXPECT_EQ(service_.attempts(), before + 1);
  settings_.hotkey = Hotkey{9, 0x1100};
  EXPECT_EQ(service_.attempts(), before + 1);
  settings_.hotkey = Hotkey{4, 0x900};
  EXPECT_EQ(registered(), (Registered{{4, 0x900}}));
}

TEST_F(HotkeyManagerTest, RecordingSuspendsTheShortcut) {
  settings_.isRecordingShortcut = true;
  EXPECT_TRUE(registered().empty());
  settings_.isRecordingShortcut = false;
  EXPECT_EQ(registered(), (Registered{{9, 0x1100}}));

  // Recording a new one: registered when assigned, and again when recording ends.
  settings_.isRecordingShortcut = true;
  // The new shortcut is bound as soon as it is assigned, although recording is still on. Ending
  // the recording registers it again, which costs one more attempt but leaves a single active
  // registration.
  settings_.hotkey = Hotkey{4, 0x900};
  EXPECT_EQ(registered(), (Registered{{4, 0x900}}));
  const int attempts = service_.attempts();
  settings_.isRecordingShortcut = false;
  EXPECT_EQ(registered(), (Registered{{4, 0x900}}));
  EXPECT_EQ(service_.attempts(), attempts + 1);
}

TEST_F(HotkeyManagerTest, FailedRegistrationLogsOnceAndLeavesNothingActive) {
  manager_->onHotkey = [&] { ++presses_; };
  // Marks the combination as held by another program, so the assignment below cannot register it.
  service_.take(4, 0x900);
  log_.clear();
  settings_.hotkey = Hotkey{4, 0x900};
  EXPECT_TRUE(registered().empty());
  EXPECT_EQ(log_.lines(),
            (std::vector<FakeLog::Line>{
                {LogLevel::error, "hotkey", "RegisterEventHotKey failed with status 10"}}));
  service_.press(4, 0x900);
  queue_.runPending();
  EXPECT_EQ(presses_, 0);
  EXPECT_EQ(settings_.hotkey.get(), (Hotkey{4, 0x900})) << "the setting keeps the new shortcut";
  EXPECT_EQ(settings_.shortcutProblem.get(),
            "Another program already uses this shortcut: record another one.")
      << "the settings window says why";

  // Once a later shortcut registers, the problem text from the failed one must be cleared.
  service_.release(4, 0x900);
  settings_.hotkey = Hotkey{5, 0x900};
  EXPECT_EQ(registered(), (Registered{{5, 0x900}}));
  EXPECT_EQ(settings_.shortcutProblem.get(), "") << "bound again, nothing to say";
}

}  // namespace
}  // namespace ravelstash
