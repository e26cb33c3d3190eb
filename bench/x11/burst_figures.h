// BurstFigures: how many of a burst of short-lived copies the program records, on a quiet
// machine and with one of its two processors kept busy.
#pragma once

#include "program/clipboard_source.h"
#include "program/program_rig.h"

namespace ravelstash::bench {

class BurstFigures {
 public:
  BurstFigures(ProgramRig& rig, ClipboardSource& owner, int copies)
      : rig_(rig), owner_(owner), copies_(copies) {}

  // A program of its own for each: all processors and quiet, then two with one spinning.
  void measure();

 private:
  // The copies recorded out of copies_, each owner gone 10 ms after it took the clipboard.
  int burst(LoggedProgram& program);

  ProgramRig& rig_;
  ClipboardSource& owner_;
  int copies_;
};

}  // namespace ravelstash::bench
