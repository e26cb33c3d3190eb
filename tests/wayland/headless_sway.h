// HeadlessSway: a private headless sway (scripts/headless-sway) for one test run, reached by the
// absolute path of its socket.
#pragma once

#include <memory>
#include <string>

#include "x11/child_process.h"

namespace ravelstash::testing {

class HeadlessSway {
 public:
  // Starts the session and waits for its socket; throws when it does not come up in time.
  HeadlessSway();
  // Ends the session: its command sees the end of its input, and the script ends sway.
  ~HeadlessSway();
  HeadlessSway(const HeadlessSway&) = delete;
  HeadlessSway& operator=(const HeadlessSway&) = delete;

  // The absolute path of sway's Wayland socket: a display name for us and WAYLAND_DISPLAY for
  // the programs a test starts.
  const std::string& socket() const { return socket_; }

 private:
  std::unique_ptr<ChildProcess> session_;
  std::string socket_;
};

}  // namespace ravelstash::testing
