/*
 * Runs a child on its own pseudo-terminal and turns its output into timestamped lines. A reader
 * thread splits what arrives, appends the lines under the mutex and wakes `waitFor`, which scans
 * them from a given index. `stop` ends the child first, then joins the reader, and closes the
 * terminal last because the reader polls that descriptor until then.
 */
#include "program/logged_program.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

namespace ravelstash::bench {

using namespace std::chrono_literals;

LoggedProgram::LoggedProgram(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  // Taken before the fork, so launch times measured from here include fork and exec.
  started_ = Clock::now();
  pid_ = forkpty(&master_, nullptr, nullptr, nullptr);
  if (pid_ < 0) throw std::runtime_error("forkpty failed");
  if (pid_ == 0) {
    // Our X connections and pipes are none of its business.
    close_range(3, ~0U, 0);
    execvp(args[0], args.data());
    _exit(127);
  }
  reader_ = std::thread([this] { readLines(); });
}

std::optional<Clock::time_point> LoggedProgram::waitFor(std::string_view text, std::size_t from,
                                                        Clock::duration timeout) {
  std::unique_lock lock(mutex_);
  // One deadline covers the whole scan, so lines that do not match never extend the wait.
  const auto deadline = Clock::now() + timeout;
  for (std::size_t i = from;; ++i) {
    if (!changed_.wait_until(lock, deadline, [&] { return lines_.size() > i || ended_; }))
      return std::nullopt;
    // Waking without a line at `i` means the output has ended; lines stored before the end are
    // searched first.
    if (lines_.size() <= i) return std::nullopt;
    if (lines_[i].text.find(text) != std::string::npos) return lines_[i].at;
  }
}

void LoggedProgram::stop() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    int status = 0;
    const auto deadline = Clock::now() + 10s;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (Clock::now() > deadline) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        break;
      }
      std::this_thread::sleep_for(5ms);
    }
    // A second call, such as the destructor's after an explicit `stop`, must not signal a pid that
    // is already reaped and may be reused.
    pid_ = -1;
  }
  stopping_ = true;
  if (reader_.joinable()) reader_.join();
  if (master_ >= 0) close(master_);
  master_ = -1;
}

void LoggedProgram::readLines() {
  std::string partial;
  char buffer[4096];
  while (!stopping_) {
    pollfd descriptor{master_, POLLIN, 0};
    // The 50 ms limit lets the loop notice `stopping_` while the child is silent.
    if (poll(&descriptor, 1, 50) <= 0) continue;
    const ssize_t got = read(master_, buffer, sizeof buffer);
    // On Linux a read here fails with EIO once no process holds the other side open, so an error
    // is an ordinary end.
    if (got <= 0) break;
    const auto now = Clock::now();
    partial.append(buffer, static_cast<std::size_t>(got));
    std::lock_guard lock(mutex_);
    for (auto end = partial.find('\n'); end != std::string::npos; end = partial.find('\n')) {
      std::string text = partial.substr(0, end);
      // The terminal turns each "\n" the child writes into "\r\n".
      if (!text.empty() && text.back() == '\r') text.pop_back();
      lines_.push_back({now, std::move(text)});
      partial.erase(0, end + 1);
    }
    changed_.notify_all();
  }
  std::lock_guard lock(mutex_);
  ended_ = true;
  changed_.notify_all();
}

}  // namespace ravelstash::bench
