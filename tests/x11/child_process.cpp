/*
 * Runs one program with its stdout in a pipe and gathers its output and exit status. The
 * constructor spawns it, reading appends to text_ without blocking, and the exit status is cached
 * because a process can be reaped only once. A descriptor of -1 is closed, moved away or was never
 * asked for, and the calls check for it.
 */
#include "x11/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <thread>
#include <utility>

extern char** environ;

namespace ravelstash::testing {

ChildProcess::ChildProcess(const std::vector<std::string>& argv, bool quiet, bool pipedInput) {
  int pipeEnds[2];
  int inputEnds[2] = {-1, -1};
  // Close-on-exec keeps these ends out of other children, where a stray copy would hold back end
  // of file. The dup2 copies below do not inherit the flag.
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  if (pipedInput && pipe2(inputEnds, O_CLOEXEC) != 0) {
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    throw std::runtime_error("pipe failed");
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (pipedInput) {
    posix_spawn_file_actions_adddup2(&actions, inputEnds[0], 0);
  } else {
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  }
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
  if (quiet) posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  const int spawned = posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // While we held this write end, reading would never reach end of file.
  close(pipeEnds[1]);
  if (pipedInput) close(inputEnds[0]);
  if (spawned != 0) {
    close(pipeEnds[0]);
    if (pipedInput) close(inputEnds[1]);
    throw std::runtime_error("cannot start " + argv[0]);
  }
  output_ = pipeEnds[0];
  input_ = inputEnds[1];
  fcntl(output_, F_SETFL, O_NONBLOCK);
}

// The source is left with pid -1, so its destructor does not stop the child that moved.
ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      output_(std::exchange(other.output_, -1)),
      input_(std::exchange(other.input_, -1)),
      text_(std::move(other.text_)),
      status_(other.status_) {}

ChildProcess::~ChildProcess() {
  closeInput();
  stop();
  if (output_ >= 0) close(output_);
}

// True means the output is still open with nothing more to read now; at end of file or on an error
// it is closed and the answer is false.
bool ChildProcess::readAvailable() {
  if (output_ < 0) return false;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = read(output_, buffer, sizeof buffer);
    if (got > 0) {
      text_.append(buffer, static_cast<std::size_t>(got));
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else if (got < 0 && errno == EAGAIN) {
      return true;
    } else {
      close(output_);
      output_ = -1;
      return false;
    }
  }
}

bool ChildProcess::waitForLine(std::string_view line, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  const std::string wanted = std::string(line) + "\n";
  for (;;) {
    const bool open = readAvailable();
    // Whole lines only: "ready" matches in "x\nready\n" but not in "already\n". Text read by
    // earlier calls counts too.
    if (text_.starts_with(wanted) || text_.find("\n" + wanted) != std::string::npos) return true;
    // Rounded up, so a last 0.4 ms polls for 1 ms instead of spinning with a zero timeout.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (!open || left.count() <= 0) return false;
    pollfd descriptor{output_, POLLIN, 0};
    poll(&descriptor, 1, static_cast<int>(left.count()));
  }
}

std::optional<int> ChildProcess::exitStatus() {
  if (!status_ && pid_ > 0) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      // As shells report it: death by SIGTERM (15) gives 143.
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
  }
  return status_;
}

void ChildProcess::sendSignal(int signal) {
  // Checked first because the pid of a reaped child may already belong to another process.
  if (pid_ > 0 && !exitStatus()) kill(pid_, signal);
}

bool ChildProcess::writeInput(std::string_view bytes) {
  // A pipe may take only part of the bytes, so the rest is offered again. With input closed, only
  // an empty `bytes` succeeds.
  while (!bytes.empty() && input_ >= 0) {
    const ssize_t written = ::write(input_, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return bytes.empty();
}

void ChildProcess::closeInput() {
  if (input_ >= 0) close(input_);
  input_ = -1;
}

bool ChildProcess::waitForExit(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (!exitStatus()) {
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

void ChildProcess::stop() {
  if (pid_ <= 0 || exitStatus()) return;
  kill(pid_, SIGTERM);
  // About one second to end by itself: 100 waits of 10 ms.
  for (int i = 0; i < 100 && !exitStatus(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (!exitStatus()) {
    kill(pid_, SIGKILL);
    int status = 0;
    // This wait can block because SIGKILL cannot be caught or ignored.
    waitpid(pid_, &status, 0);
    status_ = 128 + SIGKILL;
  }
}

}  // namespace ravelstash::testing
