// PreferencesWindow: what the settings window's controller does to its window.
#pragma once

#include <functional>
#include <memory>

#include "shortcut/shortcut_recorder.h"

namespace ravelstash {

class PreferencesView;

// Told by the window when it is about to close.
class PreferencesWindowDelegate {
 public:
  virtual ~PreferencesWindowDelegate() = default;
  virtual void windowWillClose() = 0;
};

// A titled window with a close button only, kept for reuse after closing. Being the window
// the recorder listens to, it says whether key presses go to it.
class PreferencesWindow : public RecorderWindow {
 public:
  // Replaces the content with a form for `view`, or with nothing; the window takes the form's
  // fixed size.
  virtual void setContent(PreferencesView* view) = 0;
  virtual void center() = 0;
  // Brings the program's windows to the front, so the window is not behind another program.
  virtual void activate() = 0;
  virtual void makeKeyAndOrderFront() = 0;
};

using PreferencesWindowFactory = std::function<std::shared_ptr<PreferencesWindow>(
    const std::string& title, PreferencesWindowDelegate& delegate)>;

}  // namespace ravelstash
