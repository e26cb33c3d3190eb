// PanelFigures: how long the shortcut takes to show the panel on X11, with the clipboard quiet
// and behind owners that stall.
#pragma once

#include <optional>
#include <string>

#include "clipboard_owner.h"
#include "panel_watcher.h"
#include "program/logged_program.h"
#include "program/program_rig.h"

namespace ravelstash::bench {

class PanelFigures {
 public:
  PanelFigures(ProgramRig& rig, ClipboardOwner& owner, PanelWatcher& watcher)
      : rig_(rig), owner_(owner), watcher_(watcher) {}

  void shortcut(LoggedProgram& program);

 private:
  // Shortcut to panel mapped, then Escape to panel unmapped; the time to map, or absent.
  std::optional<double> openPanel(const std::string& what);
  // Puts a new text on the clipboard and waits until the program recorded it: whatever it was
  // busy with before is over.
  bool settleClipboard(LoggedProgram& program);

  ProgramRig& rig_;
  ClipboardOwner& owner_;
  PanelWatcher& watcher_;
  int escapeIgnored_ = 0;
};

}  // namespace ravelstash::bench
