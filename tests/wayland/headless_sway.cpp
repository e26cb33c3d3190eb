#include "wayland/headless_sway.h"

#include <poll.h>
#include <stdlib.h>

#include <chrono>
#include <stdexcept>

namespace ravelstash::testing {
namespace {

// sway is up in well under a second; a loaded machine gets ample room (the script itself
// gives sway 20 s).
constexpr auto kStartTimeout = std::chrono::seconds(30);
// The script ends sway within five seconds, however it behaves.
constexpr auto kStopTimeout = std::chrono::seconds(15);

}  // namespace

HeadlessSway::HeadlessSway() {
  // The session's log, kept in the build tree for a failure to be read.
  setenv("HEADLESS_SWAY_LOG", RS_HEADLESS_SWAY_LOG, 0);
  // The command prints where the socket is, then holds the session open until its input ends.
  session_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{RS_HEADLESS_SWAY_PATH, "--", "sh", "-c",
                               "printf '%s/%s\\n' \"$XDG_RUNTIME_DIR\" \"$WAYLAND_DISPLAY\"; "
                               "exec cat >/dev/null"},
      false, true);
  const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
  for (;;) {
    const bool open = session_->readAvailable();
    if (session_->output().find('\n') != std::string::npos) break;
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (!open || left.count() <= 0) {
      throw std::runtime_error("headless sway did not start (its log: " RS_HEADLESS_SWAY_LOG ")");
    }
    pollfd descriptor{session_->outputDescriptor(), POLLIN, 0};
    poll(&descriptor, 1, static_cast<int>(left.count()));
  }
  socket_ = session_->output().substr(0, session_->output().find('\n'));
  if (!socket_.starts_with('/')) throw std::runtime_error("headless sway printed " + socket_);
}

HeadlessSway::~HeadlessSway() {
  session_->closeInput();
  session_->waitForExit(kStopTimeout);
}

}  // namespace ravelstash::testing
