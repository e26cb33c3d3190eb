// What /proc tells of a running process: its memory, its CPU time and context switches, and
// whether it is still busy.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>

namespace ravelstash::bench {

std::string readFile(const std::string& path);

// Proportional set size in MB: shared library pages count by the share each process has.
double pssMb(pid_t pid);
// Resident set size in MB: every page mapped in, however many processes share it; steadier
// than PSS on a machine where other programs come and go that share the same libraries.
double rssMb(pid_t pid);

struct TaskCost {
  double cpuMs = 0;  // the scheduler's nanoseconds, from schedstat
  long voluntary = 0;
  long nonvoluntary = 0;
};

struct ProcessCost {
  double cpuMs = 0;  // utime + stime in clock ticks, threads that ended included
  std::map<std::string, TaskCost> tasks;
};

ProcessCost processCost(pid_t pid);

// What the threads alive at the end did since `before`; threads that ended meanwhile took
// their counts with them, so they are only counted.
struct IdleCost {
  double cpuMs = 0;
  double cpuPreciseMs = 0;
  long voluntary = 0;
  long nonvoluntary = 0;
  int started = 0;
  int ended = 0;
};

IdleCost idleCost(const ProcessCost& before, const ProcessCost& after);

// Waits until the process has stopped working (under 5 ms of CPU over 200 ms), so that what
// comes next does not share the processors with work left over.
void waitUntilIdle(pid_t pid);

}  // namespace ravelstash::bench
