#include "platform/x11/x11_hotkey_service.h"

#include <gtest/gtest.h>

#include <variant>
#include <vector>

#include "platform/x11/x11_event_handler.h"
#include "x11/input/input_fixture.h"

namespace ravelstash::testing {
namespace {

constexpr std::uint32_t kCommand = 0x100;
constexpr std::uint32_t kControl = 0x1000;
constexpr std::uint16_t kKeyV = 9;
constexpr xcb_keycode_t kXKeyV = 55;  // evdev KEY_V + 8
constexpr std::uint16_t kCtrlSuper = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_4;
constexpr std::uint16_t kLockVariants[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                                           XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};
constexpr HotkeyId kId{0x52564c53, 1};

// Counts the V key events that reach the adapters' connection, whoever handles them.
class KeyEventCounter : public X11EventHandler {
 public:
  void handleEvent(const xcb_generic_event_t& event) override {
    const auto& key = reinterpret_cast<const xcb_key_press_event_t&>(event);
    if ((event.response_type & 0x7f) == XCB_KEY_PRESS && key.detail == kXKeyV) ++presses;
    if ((event.response_type & 0x7f) == XCB_KEY_RELEASE && key.detail == kXKeyV) ++releases;
  }
  int presses = 0;
  int releases = 0;
};

class HotkeyServiceTest : public InputFixture {
 protected:
  void SetUp() override {
    InputFixture::SetUp();
    connection->addHandler(counter);
    service = std::make_unique<X11HotkeyService>(*connection);
    handler = service->installHandler([this](std::optional<HotkeyId> id) {
      received.push_back(id);
      return true;
    });
  }
  void TearDown() override {
    handler.reset();
    service.reset();
    if (connection) connection->removeHandler(counter);
    InputFixture::TearDown();
  }

  std::unique_ptr<HotkeyHandle> registerCtrlSuperV() {
    auto result = service->registerHotkey(kKeyV, kCommand | kControl, kId);
    if (const std::int32_t* status = std::get_if<std::int32_t>(&result)) {
      ADD_FAILURE() << "registration failed with " << *status;
      return nullptr;
    }
    return std::move(std::get<std::unique_ptr<HotkeyHandle>>(result));
  }

  // Types the combination with xdotool and waits until its V release was handled too.
  void press(const std::string& combination) {
    const int releasesBefore = counter.releases;
    ASSERT_EQ(run({"xdotool", "key", combination}), 0);
    ASSERT_TRUE(pumpUntil([&] { return counter.releases > releasesBefore; }));
  }

  // Whether another client can grab Ctrl+Super+V in every lock variant now: it cannot while we
  // hold any of them.
  bool combinationIsFree() {
    TestClient other(server->display());
    for (const std::uint16_t locks : kLockVariants) {
      if (!other.grabKey(kXKeyV, kCtrlSuper | locks)) return false;
    }
    return true;
  }

  KeyEventCounter counter;
  std::unique_ptr<X11HotkeyService> service;
  std::unique_ptr<HotkeyHandle> handler;
  std::vector<std::optional<HotkeyId>> received;
};

TEST_F(HotkeyServiceTest, EachPressReachesTheHandlerOnceWhateverTheLocks) {
  const auto registration = registerCtrlSuperV();
  ASSERT_NE(registration, nullptr);
  // Each step toggles one lock, then presses the combination: none, Num, Num+Caps, Caps.
  for (const char* toggle : {"", "Num_Lock", "Caps_Lock", "Num_Lock"}) {
    if (*toggle != '\0') {
      ASSERT_EQ(run({"xdotool", "key", toggle}), 0);
    }
    received.clear();
    press("ctrl+super+v");
    ASSERT_EQ(received.size(), 1u) << "after toggling " << toggle;
    ASSERT_TRUE(received[0].has_value());
    EXPECT_EQ(received[0]->signature, kId.signature);
    EXPECT_EQ(received[0]->id, kId.id);
  }
}

TEST_F(HotkeyServiceTest, OtherCombinationsOfTheKeyDoNotCount) {
  const auto registration = registerCtrlSuperV();
  ASSERT_NE(registration, nullptr);
  // Ctrl+V is the paste keystroke and must go to the focused window, not to us.
  ASSERT_EQ(run({"xdotool", "key", "ctrl+v"}), 0);
  ASSERT_EQ(run({"xdotool", "key", "ctrl+super+shift+v"}), 0);
  // The server handles the clients' events in order: once this press is in, so were those.
  press("ctrl+super+v");
  EXPECT_EQ(received.size(), 1u);
}

TEST_F(HotkeyServiceTest, HoldingTheKeyDownCountsAsOnePress) {
  const auto registration = registerCtrlSuperV();
  ASSERT_NE(registration, nullptr);
  ASSERT_EQ(run({"xdotool", "keydown", "ctrl+super+v"}), 0);
  // The server repeats a held key; wait until it has, several times.
  EXPECT_TRUE(pumpUntil([&] { return counter.presses >= 4; }));
  ASSERT_EQ(run({"xdotool", "keyup", "v", "super", "ctrl"}), 0);
  ASSERT_TRUE(pumpUntil([&] { return counter.releases >= 1; }));
  EXPECT_EQ(received.size(), 1u);

  press("ctrl+super+v");
  EXPECT_EQ(received.size(), 2u);
}

TEST_F(HotkeyServiceTest, CombinationHeldByAnotherClientIsRefusedAndNothingStaysGrabbed) {
  // The other client holds only the Num Lock variant, so ours are granted around it.
  auto other = std::make_unique<TestClient>(server->display());
  ASSERT_TRUE(other->grabKey(kXKeyV, kCtrlSuper | XCB_MOD_MASK_2));

  auto result = service->registerHotkey(kKeyV, kCommand | kControl, kId);
  ASSERT_TRUE(std::holds_alternative<std::int32_t>(result));
  EXPECT_EQ(std::get<std::int32_t>(result), HotkeyService::kStatusAlreadyTaken);

  other.reset();
  EXPECT_TRUE(pumpUntil([&] { return combinationIsFree(); }));
}

TEST_F(HotkeyServiceTest, RegistrationEndsWithItsHandleOrWithTheService) {
  auto registration = registerCtrlSuperV();
  ASSERT_NE(registration, nullptr);
  EXPECT_FALSE(combinationIsFree());
  registration.reset();
  EXPECT_TRUE(combinationIsFree());

  registration = registerCtrlSuperV();
  ASSERT_NE(registration, nullptr);
  // Our own second registration would make one press two; it is refused like a foreign one.
  auto twice = service->registerHotkey(kKeyV, kCommand | kControl, HotkeyId{1, 2});
  ASSERT_TRUE(std::holds_alternative<std::int32_t>(twice));
  EXPECT_EQ(std::get<std::int32_t>(twice), HotkeyService::kStatusAlreadyTaken);

  handler.reset();
  service.reset();
  EXPECT_TRUE(combinationIsFree());
  registration.reset();  // outlived the service: does nothing
}

TEST_F(HotkeyServiceTest, KeyCodesWithoutAKeyAreRefused) {
  for (const std::uint32_t code : {52u, 128u, 65535u, 65536u, 0xffffffffu}) {
    auto result = service->registerHotkey(code, kCommand, kId);
    ASSERT_TRUE(std::holds_alternative<std::int32_t>(result)) << code;
    EXPECT_EQ(std::get<std::int32_t>(result), X11HotkeyService::kStatusNoSuchKey) << code;
  }
}

TEST_F(HotkeyServiceTest, HandlersAreAskedInOrderUntilOneTakesThePress) {
  const auto registration = registerCtrlSuperV();
  ASSERT_NE(registration, nullptr);
  handler.reset();
  int declined = 0;
  int asked = 0;
  const auto decliner = service->installHandler([&](std::optional<HotkeyId>) {
    ++declined;
    return false;
  });
  auto taker = service->installHandler([&](std::optional<HotkeyId> id) {
    received.push_back(id);
    return true;
  });
  const auto last = service->installHandler([&](std::optional<HotkeyId>) {
    ++asked;
    return true;
  });
  press("ctrl+super+v");
  EXPECT_EQ(declined, 1);
  EXPECT_EQ(received.size(), 1u);
  EXPECT_EQ(asked, 0);

  taker.reset();
  press("ctrl+super+v");
  EXPECT_EQ(declined, 2);
  EXPECT_EQ(received.size(), 1u);
  EXPECT_EQ(asked, 1);
}

}  // namespace
}  // namespace ravelstash::testing
