// SwayIpc: commands to a running sway through its IPC socket ($SWAYSOCK).
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace ravelstash {

class SwayIpc {
 public:
  // Connects to `socketPath`; null when there is no sway to talk to (logged at debug level).
  static std::unique_ptr<SwayIpc> connect(const std::string& socketPath);
  // $SWAYSOCK, when set.
  static std::unique_ptr<SwayIpc> fromEnvironment();
  ~SwayIpc();
  SwayIpc(const SwayIpc&) = delete;
  SwayIpc& operator=(const SwayIpc&) = delete;

  // Runs one or more sway commands (separated by ',' or ';'); absent on success, else sway's
  // error text (or why sway could not be asked). Waits at most two seconds for the answer.
  std::optional<std::string> run(const std::string& commands);

 private:
  explicit SwayIpc(int fd) : fd_(fd) {}
  int fd_;
};

// Quoted as one argument of a sway command, or absent when `text` holds what sway's quoting
// cannot carry (quotes, backslashes, control characters).
std::optional<std::string> swayQuoted(const std::string& text);

}  // namespace ravelstash
