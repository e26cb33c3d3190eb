// PreferencesWindowController: owns the settings window and the shortcut recorder; the form is
// rebuilt every time the window is shown and dropped when it closes.
#pragma once

#include <memory>

#include "menu/preferences_opener.h"
#include "platform/translate.h"
#include "preferences/preferences_view.h"
#include "preferences/preferences_window.h"
#include "shortcut/shortcut_recorder.h"

namespace ravelstash {

class KeyEventMonitor;
class Workspace;

struct PreferencesWindowServices {
  PreferencesWindowFactory makeWindow;
  KeyEventMonitor& keyEvents;
  Workspace& workspace;
  PreferencesServices form;
};

class PreferencesWindowController : public PreferencesOpener, public PreferencesWindowDelegate {
 public:
  static constexpr const char* kTitle =
      RS_TRANSLATE_NOOP("PreferencesWindowController", "Ravelstash Settings");

  PreferencesWindowController(Settings& settings, PasteService& pasteService,
                              PreferencesWindowServices services);
  ~PreferencesWindowController() override;

  void show() override;
  void windowWillClose() override;

  ShortcutRecorder& recorder() { return recorder_; }
  // The form on screen, if the window is shown.
  PreferencesView* form() { return form_.get(); }

 private:
  Settings& settings_;
  PasteService& pasteService_;
  PreferencesWindowServices services_;
  ShortcutRecorder recorder_;
  std::shared_ptr<PreferencesWindow> window_;
  std::unique_ptr<PreferencesView> form_;
};

}  // namespace ravelstash
