// PrivateEnvironment: a home, configuration and runtime folder of the run's own, removed at its
// end.
#pragma once

#include <filesystem>

namespace ravelstash::bench {

// So that nothing of the user's is read or touched, and no session bus is reached (a tray would
// dock there instead).
class PrivateEnvironment {
 public:
  PrivateEnvironment();
  ~PrivateEnvironment();
  PrivateEnvironment(const PrivateEnvironment&) = delete;
  PrivateEnvironment& operator=(const PrivateEnvironment&) = delete;

 private:
  std::filesystem::path root_;
};

}  // namespace ravelstash::bench
