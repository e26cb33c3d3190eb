/*
 * Drives a real HotkeyManager through fakes: assignments to Settings go in, and registrations, log
 * lines and settings texts come out. A press travels from the service's handler onto the fake
 * queue, so a test must call runPending() before the callback can show. The manager lives in an
 * optional so that tests can end it while the settings, service and queue remain, and then check
 * that its registration, handler and queued work went with it.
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
  // Leaves out the id, so that tests compare only key and modifiers. Comparing the whole vector
  // also catches an old registration left beside the new one.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> registered() const {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> result;
    for (const auto& r : service_.active()) result.emplace_back(r.keyCode, r.modifiers);
    return result;
  }

  // Members end in reverse order: the manager goes before the settings, service and queue it was
  // built on, and the log channel is in place before it starts and until after it ends.
  FakeLog log_;
  FakeMainQueue queue_;
  FakeDefaultsStore defaults_;
  FakeLoginItems loginItems_;
  Settings settings_{defaults_, loginItems_};
  FakeHotkeyService service_;
  std::optional<HotkeyManager> manager_{std::in_place, settings_, service_, queue_};
  int presses_ = 0;
};

using Registered = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

// The defaults store starts empty, so 9 and 0x1100 are what Settings yields with nothing stored.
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

  // The number 1 matches the live registration's, so the signature must be what makes the handler
  // refuse this one.
  EXPECT_FALSE(service_.pressForeign(HotkeyId{0x41424344, 1}));
  EXPECT_FALSE(service_.pressForeign(std::nullopt));
  // Drains again to show that the refused presses queued nothing: the count stays 1.
  queue_.runPending();
  EXPECT_EQ(presses_, 1);
}

TEST_F(HotkeyManagerTest, PressWithoutCallbackOrAfterTearDownDoesNothing) {
  service_.press(9, 0x1100);
  queue_.runPending();  // no callback set: nothing happens

  manager_->onHotkey = [&] { ++presses_; };
  service_.press(9, 0x1100);
  // The press is already queued here but has not run, so ending the manager must cancel it as well
  // as drop the registration and the handler.
  manager_.reset();
  queue_.runPending();
  EXPECT_EQ(presses_, 0) << "the queued press died with the manager";
  EXPECT_TRUE(service_.active().empty());
  EXPECT_FALSE(service_.hasHandler());
}

TEST_F(HotkeyManagerTest, FollowsAssignmentsOfTheShortcut) {
  // Building the manager has already made attempts, so the test counts from here.
  const int before = service_.attempts();
  settings_.hotkey = Hotkey{9, 0x1100};  // the first assignment re-registers even when equal
  EXPECT_EQ(service_.attempts(), before + 1);
  // Equal to the previous assignment, so no attempt is made and the count stays at before + 1.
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
  // Recording is still on, yet the assignment registers at once: suspension drops the old shortcut
  // but does not hold back a new one.
  settings_.hotkey = Hotkey{4, 0x900};
  EXPECT_EQ(registered(), (Registered{{4, 0x900}}));
  // Read after the assignment's own attempt, so the + 1 below belongs to the end of recording
  // alone.
  const int attempts = service_.attempts();
  settings_.isRecordingShortcut = false;
  EXPECT_EQ(registered(), (Registered{{4, 0x900}}));
  EXPECT_EQ(service_.attempts(), attempts + 1);
}

TEST_F(HotkeyManagerTest, FailedRegistrationLogsOnceAndLeavesNothingActive) {
  manager_->onHotkey = [&] { ++presses_; };
  // Must come before the assignment, since the service looks up taken combinations only when asked
  // to register. Clearing the log then leaves just the lines of this attempt.
  service_.take(4, 0x900);
  log_.clear();
  settings_.hotkey = Hotkey{4, 0x900};
  EXPECT_TRUE(registered().empty());
  EXPECT_EQ(log_.lines(),
            (std::vector<FakeLog::Line>{
                {LogLevel::error, "hotkey", "RegisterEventHotKey failed with status 10"}}));
  // With no active registration the fake never reaches the handler, so nothing can be queued.
  service_.press(4, 0x900);
  queue_.runPending();
  EXPECT_EQ(presses_, 0);
  EXPECT_EQ(settings_.hotkey.get(), (Hotkey{4, 0x900})) << "the setting keeps the new shortcut";
  EXPECT_EQ(settings_.shortcutProblem.get(),
            "Another program already uses this shortcut: record another one.")
      << "the settings window says why";

  // Releasing the combination notifies nobody; the next assignment is what makes the manager try
  // again and clear the problem text.
  service_.release(4, 0x900);
  settings_.hotkey = Hotkey{5, 0x900};
  EXPECT_EQ(registered(), (Registered{{5, 0x900}}));
  EXPECT_EQ(settings_.shortcutProblem.get(), "") << "bound again, nothing to say";
}

// What a desktop that answers later (a portal asking the user) says, as the settings window
// shows it.
TEST_F(HotkeyManagerTest, TheDesktopsLaterAnswersReachTheSettingsWindow) {
  using Standing = HotkeyService::Standing;
  // One answer of the desktop and the settings expected after it. In desktopShortcut, nullopt and
  // the empty string differ: the refusal with keepsTrigger expects an empty string, meaning the
  // desktop holds the shortcut but none is set, while without keepsTrigger it expects nullopt.
  struct Case {
    HotkeyService::Report report;
    bool keepsTrigger;
    const char* status;
    const char* problem;
    std::optional<std::string> desktopShortcut;
  };
  const Case cases[] = {
      {{Standing::asking},
       true,
       "The desktop is asking you to confirm the shortcut: answer its dialog.",
       "",
       std::nullopt},
      {{Standing::bound, "Meta+Ctrl+V"}, true, "", "", "Meta+Ctrl+V"},
      // A desktop that takes the recorded trigger: the recorder stays.
      {{Standing::bound, "Meta+Ctrl+V"}, false, "", "", std::nullopt},
      // Kept by the desktop, the refusal leaves no trigger; the button opens its settings.
      {{Standing::refused},
       true,
       "",
       "The shortcut is not set: the desktop's request was declined. Set one in the desktop's "
       "keyboard shortcut settings.",
       ""},
      {{Standing::refused},
       false,
       "",
       "The shortcut is not set: the desktop's request was declined. Record a shortcut to be "
       "asked again.",
       std::nullopt},
      {{Standing::failed},
       true,
       "",
       "The desktop did not set up the shortcut (the log says why).",
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.report.standing));
    // Starts each row from nullopt, so that a shortcut reported in the row before cannot carry
    // over.
    settings_.desktopShortcut = std::nullopt;
    service_.keepsTrigger = c.keepsTrigger;
    // Puts the asking text in place first, so a row that expects an empty status proves that its
    // answer cleared it.
    service_.answer({Standing::asking});
    service_.answer(c.report);
    EXPECT_EQ(settings_.shortcutStatus.get(), c.status);
    EXPECT_EQ(settings_.shortcutProblem.get(), c.problem);
    EXPECT_EQ(settings_.desktopShortcut.get(), c.desktopShortcut);
  }
  // The desktop's later change of its trigger shows too.
  service_.keepsTrigger = true;
  // Comes without a new asking, straight after the failed row, as a change made in the desktop
  // would.
  service_.answer({Standing::bound, "Alt+H"});
  EXPECT_EQ(settings_.desktopShortcut.get(), "Alt+H");

  // Gone with the manager: a late answer reaches nothing.
  manager_.reset();
  // The service outlives the manager and can still answer. A refusal delivered to the settings
  // would leave a problem text, as the rows above show.
  service_.answer({Standing::refused});
  EXPECT_EQ(settings_.shortcutProblem.get(), "");
}

TEST_F(HotkeyManagerTest, ConfiguringSaysWhereWhenTheDesktopCannotOpenItsSettings) {
  service_.configurable = true;
  manager_->configure();
  EXPECT_EQ(service_.configureCalls, 1);
  EXPECT_EQ(settings_.shortcutStatus.get(), "");
  service_.configurable = false;
  // The fake now returns false, and that result is what makes the manager write the hint; the
  // successful call before left the status empty.
  manager_->configure();
  EXPECT_EQ(settings_.shortcutStatus.get(),
            "Change it in the desktop's keyboard shortcut settings, where Ravelstash's shortcut "
            "is listed.");
}

}  // namespace
}  // namespace ravelstash
