// StartupFigures: start-up and memory on X11: launch to the first copy in the history with the
// clipboard changing, idle memory beside the minimal Qt tray program's, and memory over 50
// text and 50 image entries.
#pragma once

#include <vector>

#include "program/clipboard_source.h"
#include "program/logged_program.h"
#include "program/program_rig.h"
#include "program/reference_tray.h"

namespace ravelstash::bench {

class StartupFigures {
 public:
  // `reference` is measured before launches().
  StartupFigures(ProgramRig& rig, const ReferenceTray& reference, ClipboardSource& owner)
      : rig_(rig), reference_(reference), owner_(owner) {}

  // Launches of a program of their own, each to its first capture and idle memory.
  void launches();
  // PSS of the running `program` before and after it records 50 distinct 2 MB PNGs.
  void memory(LoggedProgram& program);
  // The same over 50 distinct texts of 1 MiB.
  void textMemory(LoggedProgram& program);
  // Where the first launch spent its time, by the log lines it wrote.
  void printFirstLaunch() const;

 private:
  // The PSS rows of `copies` (each with its own bytes) recorded by `program`.
  void memoryOf(LoggedProgram& program, const std::string& what,
                const std::vector<std::vector<Offer>>& copies, double heldMiB);

  ProgramRig& rig_;
  const ReferenceTray& reference_;
  ClipboardSource& owner_;
  std::vector<Line> startupLines_;
  Clock::time_point startupExec_;
};

}  // namespace ravelstash::bench
