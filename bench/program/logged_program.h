// LoggedProgram: a program under a pseudo-terminal of its own, each line of its log stamped as it
// arrives.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace ravelstash::bench {

using Clock = std::chrono::steady_clock;

struct Line {
  Clock::time_point at;
  std::string text;
};

// The program echoes its log to stderr only when that is a terminal, hence the pseudo-terminal.
class LoggedProgram {
 public:
  explicit LoggedProgram(const std::vector<std::string>& argv);
  ~LoggedProgram() { stop(); }
  LoggedProgram(const LoggedProgram&) = delete;
  LoggedProgram& operator=(const LoggedProgram&) = delete;

  pid_t pid() const { return pid_; }
  Clock::time_point started() const { return started_; }

  std::size_t lineCount() {
    std::lock_guard lock(mutex_);
    return lines_.size();
  }
  std::vector<Line> lines() {
    std::lock_guard lock(mutex_);
    return lines_;
  }

  // When the first line from index `from` on holding `text` arrived; absent when none did in time.
  std::optional<Clock::time_point> waitFor(std::string_view text, std::size_t from,
                                           Clock::duration timeout);

  // SIGTERM, as a session ends it; SIGKILL when it does not end in time.
  void stop();

 private:
  void readLines();

  pid_t pid_ = -1;
  int master_ = -1;
  Clock::time_point started_;
  std::thread reader_;
  std::atomic<bool> stopping_ = false;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Line> lines_;
  bool ended_ = false;
};

}  // namespace ravelstash::bench
