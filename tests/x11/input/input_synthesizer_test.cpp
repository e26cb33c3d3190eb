#include "platform/x11/x11_input_synthesizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "x11/input/input_fixture.h"

namespace ravelstash::testing {
namespace {

namespace flags = modifier_flags;

constexpr std::uint16_t kKeyV = 9;
constexpr xcb_keycode_t kXKeyV = 55;  // evdev KEY_V + 8

class InputSynthesizerTest : public InputFixture {
 protected:
  void SetUp() override {
    InputFixture::SetUp();
    synthesizer = std::make_unique<X11InputSynthesizer>(*connection);
    window = client->createWindow();
    client->setFocus(window);
    ASSERT_TRUE(client->waitUntil([&] { return client->focus() == window; }, kGenerous));
  }

  // The state of the first V press the focused window received.
  std::optional<std::uint16_t> stateOfV() {
    std::optional<std::uint16_t> state;
    client->waitUntil(
        [&] {
          const auto press =
              std::ranges::find(client->keyPresses, kXKeyV, &xcb_key_press_event_t::detail);
          if (press != client->keyPresses.end()) state = press->state;
          return state.has_value();
        },
        kGenerous);
    return state;
  }

  std::unique_ptr<X11InputSynthesizer> synthesizer;
  xcb_window_t window = XCB_WINDOW_NONE;
};

TEST_F(InputSynthesizerTest, TheWindowSeesExactlyTheRequestedModifiersWhateverIsHeld) {
  ASSERT_TRUE(synthesizer->isTrusted());
  struct Case {
    std::vector<std::string> held;  // keys the user holds down, by xdotool name
    std::uint32_t flags;
    std::uint16_t state;  // what the window must see with V
  };
  for (const Case& c : {
           Case{{}, flags::kCommand, XCB_MOD_MASK_CONTROL},
           Case{{"shift"}, flags::kCommand, XCB_MOD_MASK_CONTROL},
           Case{{"super", "alt", "ctrl"}, flags::kCommand, XCB_MOD_MASK_CONTROL},
           Case{{}, flags::kCommand | flags::kShift, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT},
           Case{{"shift"}, flags::kControl | flags::kOption, XCB_MOD_MASK_4 | XCB_MOD_MASK_1},
           Case{{"ctrl"}, 0, 0},
       }) {
    std::uint32_t heldFlags = 0;
    for (const std::string& key : c.held) {
      ASSERT_EQ(run({"xdotool", "keydown", key}), 0);
      heldFlags |= key == "shift"  ? flags::kShift
                   : key == "ctrl" ? flags::kCommand
                   : key == "alt"  ? flags::kOption
                                   : flags::kControl;
    }
    // Another process pressed them: wait until the server has.
    ASSERT_TRUE(pumpUntil([&] { return synthesizer->currentModifierFlags() == heldFlags; }));
    client->keyPresses.clear();

    ASSERT_TRUE(synthesizer->postKeyStroke(kKeyV, c.flags));
    EXPECT_EQ(stateOfV(), c.state) << "holding " << c.held.size() << " keys";
    // Nothing we pressed or released is left down.
    EXPECT_EQ(synthesizer->currentModifierFlags(), 0u);
  }
}

TEST_F(InputSynthesizerTest, ModifierFlagsFollowTheKeyboardIncludingCapsLock) {
  EXPECT_EQ(synthesizer->currentModifierFlags(), 0u);
  const auto flagsBecome = [&](std::uint32_t expected) {
    return pumpUntil([&] { return synthesizer->currentModifierFlags() == expected; });
  };
  ASSERT_EQ(run({"xdotool", "keydown", "shift"}), 0);
  EXPECT_TRUE(flagsBecome(flags::kShift));
  ASSERT_EQ(run({"xdotool", "keyup", "shift"}), 0);
  ASSERT_EQ(run({"xdotool", "key", "Caps_Lock"}), 0);
  EXPECT_TRUE(flagsBecome(flags::kCapsLock));
  // Num Lock has no flag: with it on as well, the flags stay as they were.
  ASSERT_EQ(run({"xdotool", "key", "Num_Lock", "Caps_Lock"}), 0);
  EXPECT_TRUE(flagsBecome(0));
}

TEST_F(InputSynthesizerTest, CodesWithoutAKeyTypeNothing) {
  for (const std::uint16_t code : {52, 63, 128, 65535}) {
    EXPECT_FALSE(synthesizer->postKeyStroke(static_cast<std::uint16_t>(code), flags::kCommand))
        << code;
  }
  // A real key afterwards is the first press the window sees, and nothing was left held.
  ASSERT_TRUE(synthesizer->postKeyStroke(kKeyV, 0));
  ASSERT_EQ(stateOfV(), 0);
  EXPECT_EQ(client->keyPresses.front().detail, kXKeyV);
}

}  // namespace
}  // namespace ravelstash::testing
