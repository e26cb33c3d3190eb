// ReferenceTray: the smallest Qt tray program (rs_minimal_tray), the yardstick for the program's
// start-up time, idle memory and idle cost.
#pragma once

#include <memory>

#include "program/logged_program.h"
#include "program/program_rig.h"

namespace ravelstash::bench {

class ReferenceTray {
 public:
  explicit ReferenceTray(ProgramRig& rig) : rig_(rig) {}

  // Its launch to event loop and idle PSS and RSS over the rig's runs, as reference rows.
  void measure();
  // The medians of measure().
  double medianLoopMs() const { return medianLoopMs_; }
  double medianPssMb() const { return medianPssMb_; }
  double medianRssMb() const { return medianRssMb_; }

  // One started beside the program, its event loop running and settled.
  std::unique_ptr<LoggedProgram> start() const;

 private:
  ProgramRig& rig_;
  double medianLoopMs_ = 0;
  double medianPssMb_ = 0;
  double medianRssMb_ = 0;
};

}  // namespace ravelstash::bench
