/*
 * Charges two processes for the same quiet stretch. It snapshots the counters of the measured
 * program and of a reference tray, sleeps, snapshots both again and files the differences as table
 * rows. The program's rows carry the target 0, while the tray's rows are there for comparison.
 */
#include "program/idle_figures.h"

#include <chrono>
#include <string>
#include <thread>

#include "program/process_readings.h"

namespace ravelstash::bench {

void IdleFigures::measure(LoggedProgram& program) {
  const int idleSeconds = rig_.idleSeconds();
  progress("idle for " + std::to_string(idleSeconds) +
           " s: the program (50 entries) and the minimal Qt tray program beside it");
  // `start` returns only after its settling pause, so the tray's launch falls before the first
  // snapshots. The handle must live until the last reading, as its destructor ends the tray.
  const auto tray = reference_.start();
  const ProcessCost before = processCost(program.pid());
  const ProcessCost trayBefore = processCost(tray->pid());
  std::this_thread::sleep_for(std::chrono::seconds(idleSeconds));
  const IdleCost cost = idleCost(before, processCost(program.pid()));
  const IdleCost trayCost = idleCost(trayBefore, processCost(tray->pid()));
  const std::string over = " over " + std::to_string(idleSeconds) + " s";
  // The label notes thread turnover because the per-thread sums leave out whatever an ended thread
  // used.
  std::string threads;
  if (cost.started || cost.ended) {
    threads = " [" + std::to_string(cost.started) + " threads started, " +
              std::to_string(cost.ended) + " ended]";
  }
  FigureTable& table = rig_.table();
  table.add({"5 idle CPU" + over + " (utime+stime)", {cost.cpuMs}, "ms", "0"});
  table.add({"5 idle CPU" + over + " (schedstat)" + threads, {cost.cpuPreciseMs}, "ms", "0"});
  table.add({"5 idle context switches" + over + ", voluntary (wakeups)",
             {static_cast<double>(cost.voluntary)},
             "",
             "0"});
  table.add({"5 idle context switches" + over + ", involuntary",
             {static_cast<double>(cost.nonvoluntary)},
             "",
             "0"});
  table.add({"  minimal Qt tray program: idle CPU (schedstat)",
             {trayCost.cpuPreciseMs},
             "ms",
             "(reference)"});
  table.add({"  minimal Qt tray program: idle context switches",
             {static_cast<double>(trayCost.voluntary + trayCost.nonvoluntary)},
             "",
             "(reference)"});
}

}  // namespace ravelstash::bench
