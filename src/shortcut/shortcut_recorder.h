// ShortcutRecorder: takes the next acceptable key combination pressed in the settings window
// as the new global shortcut.
#pragma once

#include <memory>

#include "platform/key_event_monitor.h"
#include "settings/observable.h"

namespace ravelstash {

class KeyboardLayout;
class Settings;
class Workspace;

// The window the recorder listens to.
class RecorderWindow {
 public:
  virtual ~RecorderWindow() = default;
  // Whether key presses go to this window now.
  virtual bool isKeyWindow() = 0;
};

class ShortcutRecorder : public ObservableObject {
 public:
  ShortcutRecorder(Settings& settings, KeyEventMonitor& monitors, KeyboardLayout& layout,
                   Workspace& workspace);
  ~ShortcutRecorder();

  Published<bool> isRecording{*this, false};

  // The settings window, set each time it is shown; held weakly.
  std::weak_ptr<RecorderWindow> window;

  // Starts recording and suspends the global shortcut; nothing when already recording.
  void start();
  // Ends recording and restores the global shortcut; safe at any time.
  void stop();

  // One key press; true when the recorder used it up.
  bool handle(const KeyEvent& event);

 private:
  Settings& settings_;
  KeyEventMonitor& monitors_;
  KeyboardLayout& layout_;
  Workspace& workspace_;
  std::unique_ptr<KeyMonitorHandle> eventMonitor_;
};

}  // namespace ravelstash
