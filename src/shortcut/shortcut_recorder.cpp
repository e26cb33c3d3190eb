/*
 * Waits for a key press while recording and stores the first acceptable combination as the hotkey
 * in the settings. Starting installs a monitor whose callback runs handle, and the handle to that
 * monitor also tells whether recording is on. Each press is passed on, refused with a beep, or
 * ends the recording through stop.
 */
#include "shortcut/shortcut_recorder.h"

#include "platform/workspace.h"
#include "settings/settings.h"
#include "shortcut/key_display.h"

namespace ravelstash {
namespace {

constexpr std::uint16_t kEscapeKey = 53;
// A shortcut needs one of Command, Option or Control (Ctrl, Alt or Super): plain and
// Shift-only keys are for typing.
constexpr std::uint32_t kRequiredModifiers = Hotkey::kCommand | Hotkey::kOption | Hotkey::kControl;

}  // namespace

ShortcutRecorder::ShortcutRecorder(Settings& settings, KeyEventMonitor& monitors,
                                   KeyboardLayout& layout, Workspace& workspace)
    : settings_(settings), monitors_(monitors), layout_(layout), workspace_(workspace) {}

// The monitor's callback holds this object, so it has to go first.
ShortcutRecorder::~ShortcutRecorder() { stop(); }

void ShortcutRecorder::start() {
  if (eventMonitor_) return;
  isRecording = true;
  settings_.isRecordingShortcut = true;
  eventMonitor_ =
      monitors_.addLocalMonitor([this](const KeyEvent& event) { return handle(event); });
}

void ShortcutRecorder::stop() {
  eventMonitor_.reset();
  isRecording = false;
  settings_.isRecordingShortcut = false;
}

bool ShortcutRecorder::handle(const KeyEvent& event) {
  const auto shown = window.lock();
  if (!shown || !shown->isKeyWindow()) return false;
  const std::uint32_t mask = KeyDisplay::carbonModifiers(event.modifierFlags);
  // Plain Escape cancels and leaves the old hotkey in place.
  if (event.keyCode == kEscapeKey && mask == 0) {
    stop();
    return true;
  }
  // Ctrl+V alone is everyone's paste.
  if ((mask & kRequiredModifiers) == 0 ||
      (mask == Hotkey::kCommand &&
       KeyDisplay::keyName(event.keyCode, layout_, KeyDisplay::Glyphs::symbols) == "V")) {
    // Recording goes on after a refusal, so another combination can follow.
    workspace_.beep();
    return true;
  }
  settings_.hotkey = Hotkey{event.keyCode, mask};
  stop();
  return true;
}

}  // namespace ravelstash
