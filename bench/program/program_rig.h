// ProgramRig: the program under measurement, and what every desktop's figures of it share: how
// often each figure is timed, the table they fill, and the log lines they wait for.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "program/figure_table.h"
#include "program/logged_program.h"

namespace ravelstash::bench {

// What the program logs once it runs, when it recorded a copy, and when a thumbnail is ready.
inline constexpr std::string_view kRunning = "Ravelstash is running";
inline constexpr std::string_view kCaptured = "monitor] Captured clipboard item";
inline constexpr std::string_view kThumbnailReady = "Image thumbnail ready";
// Waits only bound a failure; they never time a success.
inline constexpr std::chrono::seconds kStartWait{30};
inline constexpr std::chrono::seconds kCaptureWait{30};
// Long enough for start-up work after the first event loop turn (tray docking, lazy loading)
// to be over before memory is read.
inline constexpr std::chrono::seconds kSettle{2};

inline double millis(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// A line on stderr saying what the run measures now.
void progress(const std::string& text);

class ProgramRig {
 public:
  // Throws when `program` cannot be read.
  ProgramRig(std::string program, int runs, int idleSeconds);

  const std::string& program() const { return program_; }
  // Repetitions of each timed figure.
  int runs() const { return runs_; }
  int idleSeconds() const { return idleSeconds_; }
  // Whether the binary logs a thumbnail when it is ready; when not, that figure stays empty.
  bool logsThumbnails() const { return logsThumbnails_; }
  FigureTable& table() { return table_; }

  // The program started, running and settled; throws when it does not start. `prefix` runs it
  // through another command (taskset).
  std::unique_ptr<LoggedProgram> start(std::vector<std::string> prefix = {}) const;

  // Numbers the texts the figures put on the clipboard, so that none repeats an earlier one.
  int nextTextNumber() { return ++textNumber_; }

 private:
  std::string program_;
  int runs_;
  int idleSeconds_;
  bool logsThumbnails_ = false;
  FigureTable table_;
  int textNumber_ = 0;
};

}  // namespace ravelstash::bench
