// PrivateEnvironment: a home, configuration and runtime folder of the run's own, removed at its
// end.
#pragma once

#include <filesystem>

namespace ravelstash::bench {

// Where the run measures: a private Xvfb it starts, this Wayland session, or this GNOME Shell
// session (scripts/headless-gnome) with its Xwayland.
enum class BenchDesktop { x11, wayland, gnome };

// So that nothing of the user's is read or touched, and no session bus is reached (a tray would
// dock there instead), besides GNOME's, where the program reaches its Shell extension.
class PrivateEnvironment {
 public:
  // On Wayland and GNOME the compositor of this session stays reachable, and Qt programs draw
  // there.
  explicit PrivateEnvironment(BenchDesktop desktop = BenchDesktop::x11);
  ~PrivateEnvironment();
  PrivateEnvironment(const PrivateEnvironment&) = delete;
  PrivateEnvironment& operator=(const PrivateEnvironment&) = delete;

 private:
  std::filesystem::path root_;
};

}  // namespace ravelstash::bench
