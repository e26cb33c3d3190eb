/*
 * Reads a process's memory, CPU time and context switches from the text files under /proc.
 * `processCost` takes one snapshot, with tick-based CPU time for the whole process and scheduler
 * figures for each thread. `idleCost` subtracts two such snapshots, and `waitUntilIdle` compares
 * successive ones. A file that cannot be read comes back as an empty string, which leaves costs at
 * zero and makes memory read as -1.
 */
#include "program/process_readings.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>
#include <vector>

namespace ravelstash::bench {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

namespace {

double rollupMb(pid_t pid, const std::string& wanted) {
  std::istringstream in(readFile("/proc/" + std::to_string(pid) + "/smaps_rollup"));
  std::string key;
  long kb = 0;
  while (in >> key) {
    if (key == wanted) {
      in >> kb;
      // The kB of /proc are 1024 bytes, so 20480 gives 20 MiB.
      return static_cast<double>(kb) / 1024.0;
    }
    // Drops the rest of a line whose first word is not the wanted key, which also passes over the
    // address range at the top.
    in.ignore(1 << 12, '\n');
  }
  return -1;
}

}  // namespace

double pssMb(pid_t pid) { return rollupMb(pid, "Pss:"); }

double rssMb(pid_t pid) { return rollupMb(pid, "Rss:"); }

ProcessCost processCost(pid_t pid) {
  ProcessCost cost;
  const std::string base = "/proc/" + std::to_string(pid);
  const std::string stat = readFile(base + "/stat");
  // The command name stands in parentheses and may itself contain spaces or ")", so fields are
  // counted from the last one.
  const auto close = stat.rfind(')');
  if (close != std::string::npos) {
    std::istringstream fields(stat.substr(close + 2));
    std::vector<std::string> field;
    for (std::string f; fields >> f;) field.push_back(f);
    // Fields 14 and 15 of the whole line; the list starts at field 3.
    if (field.size() > 13) {
      // At 100 ticks a second, 30 user and 20 system ticks make 500 ms.
      cost.cpuMs = (std::stod(field[11]) + std::stod(field[12])) * 1000.0 /
                   static_cast<double>(sysconf(_SC_CLK_TCK));
    }
  }
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator(base + "/task", error)) {
    TaskCost& taskCost = cost.tasks[task.path().filename()];
    std::istringstream schedstat(readFile(task.path() / "schedstat"));
    double ns = 0;
    // The first number is the time spent on a processor in nanoseconds: 2500000 becomes 2.5 ms.
    if (schedstat >> ns) taskCost.cpuMs = ns / 1e6;
    std::istringstream status(readFile(task.path() / "status"));
    for (std::string line; std::getline(status, line);) {
      if (line.starts_with("voluntary_ctxt_switches:"))
        taskCost.voluntary = std::stol(line.substr(24));
      if (line.starts_with("nonvoluntary_ctxt_switches:"))
        taskCost.nonvoluntary = std::stol(line.substr(27));
    }
  }
  return cost;
}

IdleCost idleCost(const ProcessCost& before, const ProcessCost& after) {
  IdleCost cost;
  cost.cpuMs = after.cpuMs - before.cpuMs;
  for (const auto& [tid, end] : after.tasks) {
    const auto start = before.tasks.find(tid);
    // A thread that began after the first snapshot is measured from zero, so all it has done
    // counts.
    const TaskCost from = start == before.tasks.end() ? TaskCost{} : start->second;
    if (start == before.tasks.end()) ++cost.started;
    cost.cpuPreciseMs += end.cpuMs - from.cpuMs;
    cost.voluntary += end.voluntary - from.voluntary;
    cost.nonvoluntary += end.nonvoluntary - from.nonvoluntary;
  }
  for (const auto& [tid, start] : before.tasks) cost.ended += after.tasks.count(tid) ? 0 : 1;
  return cost;
}

void waitUntilIdle(pid_t pid) {
  const auto cpu = [pid] {
    double ms = 0;
    // Uses the scheduler's figures because a clock tick, 10 ms at 100 a second, is too coarse for
    // the 5 ms threshold below.
    for (const auto& [tid, task] : processCost(pid).tasks) ms += task.cpuMs;
    return ms;
  };
  // After about ten seconds this returns even if the process is still busy, and the caller is not
  // told.
  const auto deadline = Clock::now() + 10s;
  for (double last = cpu(); Clock::now() < deadline;) {
    std::this_thread::sleep_for(200ms);
    const double now = cpu();
    if (now - last < 5) return;
    last = now;
  }
}

}  // namespace ravelstash::bench
