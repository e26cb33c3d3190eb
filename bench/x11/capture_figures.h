// CaptureFigures: capture latency on X11: a 1 KiB text from copy to history, and a 20 MB image
// to its entry and thumbnail against the bare X transfer of the same bytes.
#pragma once

#include <random>

#include "bare_requestor.h"
#include "clipboard_owner.h"
#include "program/logged_program.h"
#include "program/program_rig.h"

namespace ravelstash::bench {

class CaptureFigures {
 public:
  CaptureFigures(ProgramRig& rig, ClipboardOwner& owner, BareRequestor& requestor)
      : rig_(rig), owner_(owner), requestor_(requestor) {}

  void copyText(LoggedProgram& program);
  void largeImage(LoggedProgram& program);

 private:
  // Copies come when the user makes them, not just after the program recorded the one before:
  // a pause of random length (up to a second) keeps them from lining up with anything periodic
  // in the program, so that the figures are those of a copy at any moment.
  void pauseAtRandom();

  ProgramRig& rig_;
  ClipboardOwner& owner_;
  BareRequestor& requestor_;
  std::mt19937 random_{20240611};
};

}  // namespace ravelstash::bench
