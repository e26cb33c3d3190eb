#include "platform/x11/x11_keyboard_layout.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/x11/xcb_ptr.h"
#include "platform/x11/xcb_xkb.h"
#include "shortcut/key_display.h"
#include "x11/input/input_fixture.h"

namespace ravelstash::testing {
namespace {

// Stored virtual key codes of the keys the tests look at.
constexpr std::uint16_t kKeyZ = 6;  // the key US layouts label Z and German ones Y
constexpr std::uint16_t kKeyY = 16;
constexpr std::uint16_t kKeyV = 9;
constexpr std::uint16_t kKeyEqual = 24;  // a dead acute on German layouts
constexpr std::uint16_t kKeyGrave = 50;  // a dead circumflex on German layouts

class KeyboardLayoutTest : public InputFixture {
 protected:
  void SetUp() override {
    InputFixture::SetUp();
    ASSERT_EQ(run({"setxkbmap", "us"}), 0);
    layout = std::make_unique<X11KeyboardLayout>(*connection);
  }
  void TearDown() override {
    layout.reset();
    InputFixture::TearDown();
  }

  // Layout changes reach the layout as events; waits until the key types `text`.
  bool becomes(std::uint16_t keyCode, std::optional<std::string> text) {
    return pumpUntil([&] { return layout->translate(keyCode) == text; });
  }

  // Locks the keyboard's group from another client, as a layout switcher does.
  void lockGroup(std::uint8_t group) {
    xcb_connection_t* c = client->get();
    XcbPtr<xcb_xkb_use_extension_reply_t> xkb{xcb_xkb_use_extension_reply(
        c, xcb_xkb_use_extension(c, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION), nullptr)};
    ASSERT_TRUE(xkb && xkb->supported);
    XcbPtr<xcb_generic_error_t> error{xcb_request_check(
        c, xcb_xkb_latch_lock_state_checked(c, XCB_XKB_ID_USE_CORE_KBD, 0, 0, 1, group, 0, 0, 0))};
    ASSERT_EQ(error, nullptr);
  }

  std::unique_ptr<X11KeyboardLayout> layout;
};

TEST_F(KeyboardLayoutTest, UsLayoutTypesItsLabelsAndNothingForControlKeys) {
  struct Case {
    std::uint16_t keyCode;
    std::optional<std::string> text;
  };
  for (const Case& c : {
           Case{kKeyV, "v"},
           Case{kKeyZ, "z"},
           Case{18, "1"},
           Case{kKeyGrave, "`"},
           Case{49, " "},           // Space types a space
           Case{36, std::nullopt},  // Return, Tab, Delete and Escape type control characters
           Case{48, std::nullopt},
           Case{51, std::nullopt},
           Case{53, std::nullopt},
           Case{122, std::nullopt},  // F1 has no text
           Case{55, std::nullopt},   // nor has Ctrl
           Case{52, std::nullopt},   // no key at all
           Case{65535, std::nullopt},
       }) {
    EXPECT_EQ(layout->translate(c.keyCode), c.text) << c.keyCode;
  }
}

TEST_F(KeyboardLayoutTest, FollowsTheServerWhenTheLayoutIsReplaced) {
  ASSERT_EQ(layout->translate(kKeyZ), "z");
  ASSERT_EQ(run({"setxkbmap", "de"}), 0);
  EXPECT_TRUE(becomes(kKeyZ, "y"));
  EXPECT_EQ(layout->translate(kKeyY), "z");
  EXPECT_EQ(KeyDisplay::keyName(kKeyZ, *layout), "Y");
  EXPECT_EQ(KeyDisplay::shortcutDescription({kKeyZ, 0x900}, *layout), "Ctrl+Alt+Y");
  EXPECT_EQ(KeyDisplay::keyCode("z", *layout), kKeyY);
  // Dead keys have no text of their own.
  EXPECT_EQ(layout->translate(kKeyGrave), std::nullopt);
  EXPECT_EQ(layout->translate(kKeyEqual), std::nullopt);

  ASSERT_EQ(run({"setxkbmap", "us"}), 0);
  EXPECT_TRUE(becomes(kKeyZ, "z"));
  EXPECT_EQ(layout->translate(kKeyGrave), "`");
}

TEST_F(KeyboardLayoutTest, FollowsTheLockedGroup) {
  ASSERT_EQ(run({"setxkbmap", "-layout", "us,de"}), 0);
  ASSERT_TRUE(becomes(kKeyZ, "z"));
  lockGroup(1);
  EXPECT_TRUE(becomes(kKeyZ, "y"));
  lockGroup(0);
  EXPECT_TRUE(becomes(kKeyZ, "z"));
}

}  // namespace
}  // namespace ravelstash::testing
