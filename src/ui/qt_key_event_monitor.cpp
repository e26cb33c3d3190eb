#include "ui/qt_key_event_monitor.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include "platform/input_synthesizer.h"
#include "platform/xkb/evdev_key_table.h"

namespace ravelstash {
namespace {

// X keycodes are evdev codes plus this offset.
constexpr quint32 kX11KeycodeOffset = 8;
// Caps Lock in the X key-event state, which Qt does not report among its modifiers.
constexpr quint32 kX11LockMask = 0x2;

// Stored codes of the modifier keys' places, right Command (54) to Fn (63).
constexpr std::uint16_t kFirstModifierKey = 54;
constexpr std::uint16_t kLastModifierKey = 63;

// Whether the key, as the keymap in force means it, only changes the modifier flags. Pressing
// one alone is no key press of its own, or a recorder would take Ctrl for a shortcut. Judged by
// meaning, not place: keymap options move modifiers (`ctrl:swapcaps`) and give their keys other
// meanings (`caps:escape`).
bool isModifier(int key, std::uint16_t place) {
  switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_Mode_switch:
      return true;
    case 0:
    case Qt::Key_unknown:
      // A key the keymap gives no meaning Qt names: what its place says.
      return place >= kFirstModifierKey && place <= kLastModifierKey;
    default:
      return false;
  }
}

std::uint32_t modifierFlags(const QKeyEvent& event) {
  using namespace modifier_flags;
  const Qt::KeyboardModifiers modifiers = event.modifiers();
  std::uint32_t flags = 0;
  if (modifiers & Qt::ShiftModifier) flags |= kShift;
  if (modifiers & Qt::ControlModifier) flags |= kCommand;
  if (modifiers & Qt::AltModifier) flags |= kOption;
  if (modifiers & Qt::MetaModifier) flags |= kControl;
  if (modifiers & Qt::KeypadModifier) flags |= kNumericPad;
  if (event.nativeModifiers() & kX11LockMask) flags |= kCapsLock;
  return flags;
}

// The text of the key ignoring Ctrl, Alt and Super, with Shift still applied.
std::string characters(const QKeyEvent& event) {
  const QString text = event.text();
  if (!text.isEmpty() && text.at(0).isPrint()) return text.toStdString();
  const int key = event.key();
  // Qt's key for a character key is its code point, letters in upper case.
  if (key <= 0 || key >= Qt::Key_Escape) return {};
  const char32_t codePoint = static_cast<char32_t>(key);
  QString typed = QString::fromUcs4(&codePoint, 1);
  if (!(event.modifiers() & Qt::ShiftModifier)) typed = typed.toLower();
  return typed.toStdString();
}

// What the key means in the keymap that sent it, for the keys that act by meaning. Qt's key
// comes from the keysym, so a virtual keyboard's own keymap counts.
std::uint16_t namedKey(int key) {
  switch (key) {
    case Qt::Key_Return:
      return 36;
    case Qt::Key_Backspace:
      return 51;
    case Qt::Key_Escape:
      return 53;
    case Qt::Key_Enter:
      return 76;
    case Qt::Key_Delete:
      return 117;
    case Qt::Key_Left:
      return 123;
    case Qt::Key_Right:
      return 124;
    case Qt::Key_Down:
      return 125;
    case Qt::Key_Up:
      return 126;
    default:
      return kNoNamedKey;
  }
}

}  // namespace

class QtKeyEventMonitor::Handle : public KeyMonitorHandle {
 public:
  Handle(QtKeyEventMonitor& owner, std::uint64_t id) : owner_(owner), id_(id) {}
  ~Handle() override { owner_.handlers_.erase(id_); }

 private:
  QtKeyEventMonitor& owner_;
  std::uint64_t id_;
};

QtKeyEventMonitor::QtKeyEventMonitor() { QCoreApplication::instance()->installEventFilter(this); }

QtKeyEventMonitor::~QtKeyEventMonitor() {
  if (QCoreApplication::instance() != nullptr) {
    QCoreApplication::instance()->removeEventFilter(this);
  }
}

std::unique_ptr<KeyMonitorHandle> QtKeyEventMonitor::addLocalMonitor(Handler handler) {
  const std::uint64_t id = nextId_++;
  handlers_[id] = std::move(handler);
  return std::make_unique<Handle>(*this, id);
}

std::optional<KeyEvent> QtKeyEventMonitor::convert(const QKeyEvent& event) {
  const quint32 scanCode = event.nativeScanCode();
  if (scanCode < kX11KeycodeOffset) return std::nullopt;
  const auto keyCode = virtualFromEvdev(static_cast<std::uint16_t>(scanCode - kX11KeycodeOffset));
  if (!keyCode || isModifier(event.key(), *keyCode)) return std::nullopt;
  return KeyEvent{*keyCode, modifierFlags(event), characters(event), namedKey(event.key())};
}

bool QtKeyEventMonitor::eventFilter(QObject* watched, QEvent* event) {
  // A key press passes the window first and then its focus widget: look at it once.
  if (event->type() != QEvent::KeyPress || !watched->isWindowType() || handlers_.empty()) {
    return false;
  }
  const auto converted = convert(static_cast<const QKeyEvent&>(*event));
  if (!converted) return false;
  // Handlers may remove themselves, or others, while they run.
  const auto snapshot = handlers_;
  for (const auto& [id, handler] : snapshot) {
    if (handlers_.count(id) != 0 && handler(*converted)) return true;
  }
  return false;
}

}  // namespace ravelstash
