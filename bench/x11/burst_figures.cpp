/*
 * Makes a quick series of copies whose owner lets go of the clipboard after a few milliseconds,
 * then counts how many the program logged as captured. measure() does this for a freshly started
 * program, and again for one confined to two processors while a Spinner occupies one of them. With
 * fewer than two processors available, the second part is left out.
 */
#include "burst_figures.h"

#include <sched.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "program/process_readings.h"

namespace ravelstash::bench {
namespace {

using namespace std::chrono_literals;

// As long as a program that copies and exits keeps the clipboard (xclip -loops 1, a script).
constexpr auto kOwnerLife = 10ms;
// Between one owner going and the next one taking the clipboard.
constexpr auto kBetweenOwners = 2ms;

// The last two processors this process may use; empty when it has fewer.
std::vector<int> lastTwoProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  std::vector<int> processors;
  if (sched_getaffinity(0, sizeof set, &set) != 0) return processors;
  for (int cpu = CPU_SETSIZE - 1; cpu >= 0 && processors.size() < 2; --cpu) {
    // Scanning runs from the top and inserts in front, so the result is ascending: with 0 to 7
    // allowed it is {6, 7}.
    if (CPU_ISSET(cpu, &set)) processors.insert(processors.begin(), cpu);
  }
  if (processors.size() < 2) processors.clear();
  return processors;
}

// Keeps one processor busy while it lives.
class Spinner {
 public:
  explicit Spinner(int processor)
      : thread_([this, processor] {
          cpu_set_t set;
          CPU_ZERO(&set);
          CPU_SET(processor, &set);
          // Pid 0 means the calling thread, so only the spinning thread is pinned, not the rest of
          // the benchmark.
          sched_setaffinity(0, sizeof set, &set);
          while (!stop_) {
          }
        }) {}
  ~Spinner() {
    stop_ = true;
    thread_.join();
  }

 private:
  // Declared before thread_ so that it is initialised before the thread starts reading it.
  std::atomic<bool> stop_ = false;
  std::thread thread_;
};

}  // namespace

int BurstFigures::burst(LoggedProgram& program) {
  // Lines logged before the burst must not count as its captures.
  const std::size_t from = program.lineCount();
  for (int i = 0; i < copies_; ++i) {
    const std::string text = "burst copy " + std::to_string(rig_.nextTextNumber());
    owner_.take({{"UTF8_STRING", std::make_shared<const std::string>(text)}});
    std::this_thread::sleep_for(kOwnerLife);
    owner_.release();
    std::this_thread::sleep_for(kBetweenOwners);
  }
  // Captures still under way after the last release are given time to reach the log before it is
  // counted.
  waitUntilIdle(program.pid());
  int recorded = 0;
  const auto lines = program.lines();
  for (std::size_t i = from; i < lines.size(); ++i) {
    if (lines[i].text.find(kCaptured) != std::string::npos) ++recorded;
  }
  return recorded;
}

void BurstFigures::measure() {
  FigureTable& table = rig_.table();
  const std::string of = " of " + std::to_string(copies_);
  const auto add = [&](const std::string& figure, int recorded) {
    // With 200 copies and 198 recorded, the rows show 198 of 200 and 99 %.
    table.add({figure, {static_cast<double>(recorded)}, "", of});
    table.add({"  recorded / copied", {100.0 * recorded / copies_}, "%", ">= 99"});
  };
  progress("a burst of " + std::to_string(copies_) + " copies, each owner gone after 10 ms");
  {
    auto program = rig_.start();
    add("8 burst, owners living 10 ms: copies recorded", burst(*program));
  }
  const std::vector<int> processors = lastTwoProcessors();
  if (processors.empty()) {
    progress("one processor only: no burst beside a busy one");
    return;
  }
  progress("the burst again, the program on two processors and one of them busy");
  auto program = rig_.start({"taskset", "--cpu-list",
                             std::to_string(processors[0]) + "," + std::to_string(processors[1])});
  // Created after the program has started, and destroyed before it, so the load spans the whole
  // burst.
  Spinner busy(processors[1]);
  add("8 burst, two processors, one busy: copies recorded", burst(*program));
}

}  // namespace ravelstash::bench
