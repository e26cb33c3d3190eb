/*
 * Holds the settings of a run and launches the measured program on demand, returning it only once
 * its log says it runs and a settling pause has passed.
 */
#include "program/program_rig.h"

#include <cstdio>
#include <stdexcept>
#include <thread>
#include <vector>

#include "program/process_readings.h"

namespace ravelstash::bench {

void progress(const std::string& text) {
  std::fprintf(stderr, "== %s\n", text.c_str());
  std::fflush(stderr);
}

ProgramRig::ProgramRig(std::string program, int runs, int idleSeconds)
    : program_(std::move(program)), runs_(runs), idleSeconds_(idleSeconds) {
  const std::string binary = readFile(program_);
  if (binary.empty()) throw std::runtime_error("cannot read " + program_);
  // A log text compiled in as a literal appears in the binary's bytes, so support for it can be
  // told without running the program.
  logsThumbnails_ = binary.find(kThumbnailReady) != std::string::npos;
}

std::unique_ptr<LoggedProgram> ProgramRig::start(std::vector<std::string> prefix) const {
  prefix.push_back(program_);
  auto program = std::make_unique<LoggedProgram>(prefix);
  // When this throws, the handle's destructor ends the child.
  if (!program->waitFor(kRunning, 0, kStartWait))
    throw std::runtime_error(program_ + " did not start");
  std::this_thread::sleep_for(kSettle);
  return program;
}

}  // namespace ravelstash::bench
