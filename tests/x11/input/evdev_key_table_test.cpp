#include "platform/xkb/evdev_key_table.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <set>

namespace ravelstash {
namespace {

TEST(EvdevKeyTable, EveryKeyMapsBothWaysAndNoCodeIsUsedTwice) {
  std::set<std::uint16_t> virtualCodes;
  std::set<std::uint16_t> evdevCodes;
  for (const EvdevKey& key : evdevKeyTable()) {
    EXPECT_TRUE(virtualCodes.insert(key.virtualCode).second) << key.virtualCode;
    EXPECT_TRUE(evdevCodes.insert(key.evdevCode).second) << key.evdevCode;
    EXPECT_LE(key.virtualCode, 127);
    // X keycodes are evdev + 8 and end at 255.
    EXPECT_LE(key.evdevCode + 8, 255);
    EXPECT_EQ(evdevFromVirtual(key.virtualCode), key.evdevCode);
    EXPECT_EQ(virtualFromEvdev(key.evdevCode), key.virtualCode);
  }
}

TEST(EvdevKeyTable, KnownKeysSitWhereTheSettingsExpectThem) {
  struct Case {
    std::uint16_t virtualCode;
    std::uint16_t evdevCode;
  };
  for (const Case& c : {
           Case{9, KEY_V},           // the default shortcut's key
           Case{0, KEY_A},           // first of the numbering
           Case{6, KEY_Z},           // the key German layouts label Y
           Case{10, KEY_102ND},      // ISO section
           Case{36, KEY_ENTER},      // Return
           Case{49, KEY_SPACE},      // Space
           Case{51, KEY_BACKSPACE},  // Delete
           Case{53, KEY_ESC},        // Escape
           Case{55, KEY_LEFTCTRL},   // Command is Ctrl
           Case{58, KEY_LEFTALT},    // Option is Alt
           Case{59, KEY_LEFTMETA},   // Control is Super
           Case{56, KEY_LEFTSHIFT},  // Shift
           Case{122, KEY_F1},        // F keys are scattered
           Case{90, KEY_F20},        //
           Case{117, KEY_DELETE},    // forward delete
           Case{114, KEY_INSERT},    // Help
           Case{126, KEY_UP},        // last of the numbering
           Case{76, KEY_KPENTER},    // keypad Enter
           Case{93, KEY_YEN},        // JIS
       }) {
    EXPECT_EQ(evdevFromVirtual(c.virtualCode), c.evdevCode) << c.virtualCode;
  }
}

TEST(EvdevKeyTable, CodesWithoutAKeyHaveNoCounterpart) {
  // Gaps of the virtual numbering, Fn, codes past it, the 16-bit extreme.
  for (const std::uint16_t code : {52, 63, 66, 127, 128, 200, 65535}) {
    EXPECT_EQ(evdevFromVirtual(static_cast<std::uint16_t>(code)), std::nullopt) << code;
  }
  // Keys the settings cannot name: none, Print Screen, evdev codes beyond X's range.
  for (const std::uint16_t code : {KEY_RESERVED, KEY_SYSRQ, KEY_FN, 65535}) {
    EXPECT_EQ(virtualFromEvdev(static_cast<std::uint16_t>(code)), std::nullopt) << code;
  }
}

}  // namespace
}  // namespace ravelstash
