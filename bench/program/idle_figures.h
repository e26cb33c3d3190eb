// IdleFigures: the program's CPU time and wakeups while nothing happens, beside the minimal Qt
// tray program's.
#pragma once

#include "program/logged_program.h"
#include "program/program_rig.h"
#include "program/reference_tray.h"

namespace ravelstash::bench {

class IdleFigures {
 public:
  IdleFigures(ProgramRig& rig, const ReferenceTray& reference) : rig_(rig), reference_(reference) {}

  // Over the rig's idle window, with the minimal tray program started beside it.
  void measure(LoggedProgram& program);

 private:
  ProgramRig& rig_;
  const ReferenceTray& reference_;
};

}  // namespace ravelstash::bench
