// PrivateEnvironment: a home, configuration and runtime folder of the run's own, removed at its
// end.
#pragma once

#include <filesystem>

namespace ravelstash::bench {

// So that nothing of the user's is read or touched, and no session bus is reached (a tray would
// dock there instead).
class PrivateEnvironment {
 public:
  // `wayland`: the compositor of this session stays reachable, and Qt programs draw there.
  explicit PrivateEnvironment(bool wayland = false);
  ~PrivateEnvironment();
  PrivateEnvironment(const PrivateEnvironment&) = delete;
  PrivateEnvironment& operator=(const PrivateEnvironment&) = delete;

 private:
  std::filesystem::path root_;
};

}  // namespace ravelstash::bench
