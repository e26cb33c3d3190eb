// ChildProcess: a program the X11 and Wayland tests start, with its output read back; ended with
// the object.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ravelstash::testing {

class ChildProcess {
 public:
  using Clock = std::chrono::steady_clock;

  // Starts `argv` with stdin from /dev/null (or a pipe of ours with `pipedInput`) and stdout
  // read by us; stderr stays the test's unless `quiet` (xclip chats there about every request
  // it serves).
  explicit ChildProcess(const std::vector<std::string>& argv, bool quiet = false,
                        bool pipedInput = false);
  ~ChildProcess();
  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&&) = delete;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // The read end of its stdout, for polling next to other descriptors; -1 once at its end.
  int outputDescriptor() const { return output_; }
  // Reads what its stdout has without blocking; false once the output has ended.
  bool readAvailable();
  const std::string& output() const { return text_; }

  // Waits until a whole line `line` was printed; false when it ended or the time ran out first.
  bool waitForLine(std::string_view line, std::chrono::milliseconds timeout);
  // Its exit status once it ended; absent while it runs.
  std::optional<int> exitStatus();
  // Sends it `signal` while it runs.
  void sendSignal(int signal);
  // Writes `bytes` to its stdin (a pipe of ours); false when it could not take them all.
  bool writeInput(std::string_view bytes);
  // Closes the pipe to its stdin: the end of its input.
  void closeInput();
  // Waits until it ended; false when the time ran out first.
  bool waitForExit(std::chrono::milliseconds timeout);
  // Ends it (SIGTERM, then SIGKILL) and collects it.
  void stop();

 private:
  pid_t pid_ = -1;
  int output_ = -1;
  int input_ = -1;
  std::string text_;
  std::optional<int> status_;
};

}  // namespace ravelstash::testing
