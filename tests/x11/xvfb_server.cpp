/*
 * Starts an Xvfb process and learns its display from the process itself. The constructor hands
 * Xvfb the writing end of a pipe, waits until a line with the display number arrives, and turns it
 * into the name that display() returns. That line also serves as the signal that the server is up,
 * so a constructed object has a display ready to use. The destructor ends the process and collects
 * it.
 */
#include "x11/xvfb_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <vector>

#include "support/session_bus.h"

extern char** environ;

namespace ravelstash::testing {
namespace {

// Xvfb is up in well under a second; a loaded machine gets ample room before we give up.
constexpr auto kStartTimeout = std::chrono::seconds(30);
// The descriptor Xvfb writes its display number to, as `-displayfd` tells it.
constexpr int kDisplayDescriptor = 3;

}  // namespace

XvfbServer::XvfbServer(const std::vector<std::string>& options) {
  // No bus reached through, or started on, a display of the tests.
  useNoSessionBus();
  int pipeEnds[2];
  // Both ends close on exec, so Xvfb keeps only the copy made for it as descriptor 3.
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], kDisplayDescriptor);
  std::vector<std::string> argv = {"Xvfb",      "-displayfd", std::to_string(kDisplayDescriptor),
                                   "-nolisten", "tcp",        "-noreset",
                                   "-screen",   "0",          "1280x1024x24"};
  argv.insert(argv.end(), options.begin(), options.end());
  std::vector<char*> args;
  // These pointers lead into the strings of argv, so the options have to be added before this loop
  // and argv must stay unchanged until the spawn.
  for (std::string& arg : argv) args.push_back(arg.data());
  args.push_back(nullptr);
  const int spawned = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // With our writing end closed, an Xvfb that dies early ends the pipe: read returns 0 and we fail
  // at once instead of waiting out the 30 seconds.
  close(pipeEnds[1]);
  if (spawned != 0) {
    close(pipeEnds[0]);
    throw std::runtime_error("cannot start Xvfb");
  }

  std::string number;
  const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
  while (number.empty() || number.back() != '\n') {
    // Rounded up, so that a remaining 0.4 ms becomes a wait of 1 ms and not 0, which would count
    // as expired.
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd descriptor{pipeEnds[0], POLLIN, 0};
    char c = 0;
    if (left.count() <= 0 || poll(&descriptor, 1, static_cast<int>(left.count())) <= 0 ||
        read(pipeEnds[0], &c, 1) != 1) {
      close(pipeEnds[0]);
      // The destructor does not run when a constructor throws, so the child is killed and reaped
      // here.
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      throw std::runtime_error("Xvfb did not start");
    }
    number += c;
  }
  close(pipeEnds[0]);
  // Drops the newline that ended the loop: "99\n" becomes ":99".
  number.pop_back();
  display_ = ":" + number;
}

XvfbServer::~XvfbServer() {
  // A pid of -1 would make kill signal every process we are allowed to reach.
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

}  // namespace ravelstash::testing
