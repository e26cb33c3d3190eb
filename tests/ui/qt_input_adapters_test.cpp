/*
 * Tests the adapters that turn Qt's key events and screen coordinates into the program's own. Key
 * conversion and coordinates are checked through static functions on hand-made values. Only the
 * monitor test shows a widget and sends events to its window, to see that a monitor is called, can
 * swallow a press and can be removed.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

#include "platform/input_synthesizer.h"
#include "ui/qt_key_event_monitor.h"
#include "ui/qt_screens.h"

namespace ravelstash {
namespace {

using namespace modifier_flags;

// A key press in Qt's terms. `event` builds a new QKeyEvent on each call and leaves the native
// virtual key 0, so a conversion can rely only on the X keycode, the X state, Qt's key, its
// modifiers and the text.
struct Press {
  int key;
  Qt::KeyboardModifiers modifiers;
  quint32 xKeycode;
  QString text;
  quint32 xState = 0;

  QKeyEvent event() const {
    return QKeyEvent(QEvent::KeyPress, key, modifiers, xKeycode, 0, xState, text);
  }
};

TEST(QtKeyEventMonitor, KeyPressesBecomeStoredCodesFlagsAndCharacters) {
  struct Case {
    const char* name;
    Press press;
    std::optional<KeyEvent> expected;
  };
  // The stored code follows the keycode, the named key follows Qt's key. Ctrl+V has keycode 55 and
  // gives code 9; Ctrl counts as kCommand, and the characters are "v" although the text is the
  // control character 0x16. Super gives kControl and Alt kOption. A press of a modifier alone
  // gives nothing.
  const std::vector<Case> cases = {
      {"Ctrl+V", Press{Qt::Key_V, Qt::ControlModifier, 55, "\x16"},
       KeyEvent{9, kCommand, "v", kNoNamedKey}},
      {"Ctrl+Shift+V", Press{Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier, 55, "\x16"},
       KeyEvent{9, kCommand | kShift, "V", kNoNamedKey}},
      {"Shift+1 types !", Press{Qt::Key_Exclam, Qt::ShiftModifier, 10, "!"},
       KeyEvent{18, kShift, "!", kNoNamedKey}},
      {"Super+Alt+H", Press{Qt::Key_H, Qt::MetaModifier | Qt::AltModifier, 43, ""},
       KeyEvent{4, kControl | kOption, "h", kNoNamedKey}},
      {"Escape", Press{Qt::Key_Escape, Qt::NoModifier, 9, "\x1b"}, KeyEvent{53, 0, "", 53}},
      {"Down", Press{Qt::Key_Down, Qt::NoModifier, 116, ""}, KeyEvent{125, 0, "", 125}},
      // A virtual keyboard's keymap: the position is Escape's, the meaning Return.
      {"Return where Escape sits", Press{Qt::Key_Return, Qt::NoModifier, 9, "\r"},
       KeyEvent{53, 0, "", 36}},
      {"a letter where Return sits", Press{Qt::Key_Q, Qt::NoModifier, 36, "q"},
       KeyEvent{36, 0, "q", kNoNamedKey}},
      {"keypad Enter", Press{Qt::Key_Enter, Qt::KeypadModifier, 104, "\r"},
       KeyEvent{76, kNumericPad, "", 76}},
      {"keypad 3", Press{Qt::Key_3, Qt::KeypadModifier, 89, "3"},
       KeyEvent{85, kNumericPad, "3", kNoNamedKey}},
      {"Caps Lock from the X state", Press{Qt::Key_A, Qt::NoModifier, 38, "A", 0x2},
       KeyEvent{0, kCapsLock, "A", kNoNamedKey}},
      {"no scan code", Press{Qt::Key_A, Qt::NoModifier, 0, "a"}, std::nullopt},
      {"Ctrl alone", Press{Qt::Key_Control, Qt::ControlModifier, 37, ""}, std::nullopt},
      {"right Alt alone", Press{Qt::Key_AltGr, Qt::NoModifier, 108, ""}, std::nullopt},
      {"Super alone", Press{Qt::Key_Super_L, Qt::MetaModifier, 133, ""}, std::nullopt},
      {"Caps Lock alone", Press{Qt::Key_CapsLock, Qt::NoModifier, 66, ""}, std::nullopt},
      {"a modifier's key that the keymap leaves unnamed", Press{0, Qt::NoModifier, 66, ""},
       std::nullopt},
      // Keymap options: what a key means counts, not where it sits.
      {"caps:escape", Press{Qt::Key_Escape, Qt::NoModifier, 66, "\x1b"}, KeyEvent{57, 0, "", 53}},
      {"ctrl:swapcaps, Caps Lock's key", Press{Qt::Key_Control, Qt::ControlModifier, 66, ""},
       std::nullopt},
      {"ctrl:swapcaps, Ctrl's key", Press{Qt::Key_CapsLock, Qt::NoModifier, 37, ""}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto converted = QtKeyEventMonitor::convert(c.press.event());
    // Ends the whole test at a row where only one side has a value, so that the comparisons below
    // never read an empty optional; rows where both are empty are skipped next.
    ASSERT_EQ(converted.has_value(), c.expected.has_value());
    if (!converted) continue;
    EXPECT_EQ(converted->keyCode, c.expected->keyCode);
    EXPECT_EQ(converted->modifierFlags, c.expected->modifierFlags);
    EXPECT_EQ(converted->characters, c.expected->characters);
    EXPECT_EQ(converted->namedKey, c.expected->namedKey);
  }
}

TEST(QtKeyEventMonitor, MonitorsSeeEachPressOnceAndCanSwallowIt) {
  QtKeyEventMonitor monitor;
  QWidget widget;
  widget.show();
  // A widget has no window handle until its native window exists, so `show` has to come first. Qt
  // passes a key event sent to this window on to the widget, so one press can reach two objects,
  // yet the count may rise only by one.
  QWindow* window = widget.windowHandle();
  ASSERT_NE(window, nullptr);

  int seen = 0;
  bool swallow = false;
  auto handle = monitor.addLocalMonitor([&](const KeyEvent& event) {
    ++seen;
    EXPECT_EQ(event.keyCode, 9);
    return swallow;
  });
  const Press v{Qt::Key_V, Qt::NoModifier, 55, "v"};
  {
    QKeyEvent event = v.event();
    QCoreApplication::sendEvent(window, &event);
  }
  EXPECT_EQ(seen, 1);

  swallow = true;
  {
    QKeyEvent event = v.event();
    // sendEvent returns whether the event was handled, so a swallowed press has to come back as
    // true.
    EXPECT_TRUE(QCoreApplication::sendEvent(window, &event));
  }
  EXPECT_EQ(seen, 2);

  // Giving up the handle ends the monitoring: the third press leaves the count at 2.
  handle.reset();
  {
    QKeyEvent event = v.event();
    QCoreApplication::sendEvent(window, &event);
  }
  EXPECT_EQ(seen, 2);
}

TEST(QtScreens, CoordinatesFlipAroundThePrimaryScreensBottom) {
  const QRect primary(0, 0, 1920, 1080);
  // Qt measures y downwards from the top, the program upwards from the primary screen's bottom:
  // 1080 - 80 = 1000.
  EXPECT_EQ(QtScreens::fromQt(QPoint(100, 80), primary), (Point{100, 1000}));
  // A rectangle's y becomes that of its lower edge: 30 + 1050 = 1080 in Qt is 0 here, and the top
  // lies at 1050.
  const Rect menuFree = QtScreens::fromQt(QRect(0, 30, 1920, 1050), primary);
  EXPECT_EQ(menuFree.y, 0);
  EXPECT_EQ(menuFree.maxY(), 1050);
  // A second screen to the right, taller, its top aligned with the primary's.
  const Rect right = QtScreens::fromQt(QRect(1920, 0, 1280, 1440), primary);
  EXPECT_EQ(right.x, 1920);
  // The taller screen reaches down to 1440 in Qt, below the primary's bottom: 1080 - 1440 = -360.
  EXPECT_EQ(right.y, -360);
  // The round trip must be exact, also above the primary's top: y -5 with height 440 becomes 1080
  // - 435 = 645, and 1080 - 645 - 440 is -5 again.
  for (const QRect& rect : {QRect(10, 20, 380, 200), QRect(1920, -5, 300, 440)}) {
    EXPECT_EQ(QtScreens::toQt(QtScreens::fromQt(rect, primary), primary), rect);
  }
}

}  // namespace
}  // namespace ravelstash
