#include "program/private_environment.h"

#include <stdlib.h>

#include <cstdlib>
#include <string>

#include <fstream>
#include <stdexcept>

namespace ravelstash::bench {

PrivateEnvironment::PrivateEnvironment(BenchDesktop desktop) {
  const bool wayland = desktop != BenchDesktop::x11;
  const bool gnome = desktop == BenchDesktop::gnome;
  // The compositor's socket by its full path, as the runtime folder becomes the run's own.
  std::string waylandSocket;
  if (const char* name = std::getenv("WAYLAND_DISPLAY"); wayland && name && *name) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    waylandSocket = name[0] == '/' || !runtime ? name : std::string(runtime) + "/" + name;
  }
  char pattern[] = "/tmp/rs_program_bench.XXXXXX";
  if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
  root_ = pattern;
  const auto config = root_ / "config";
  std::filesystem::create_directories(config / "ravelstash");
  std::filesystem::create_directories(root_ / "runtime");
  std::filesystem::permissions(root_ / "runtime", std::filesystem::perms::owner_all);
  // Room for the 50 entries the memory figure fills.
  std::ofstream(config / "ravelstash" / "settings.json") << "{\"maxItems\": 50}\n";
  setenv("HOME", root_.c_str(), 1);
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (root_ / "runtime").c_str(), 1);
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("QT_QPA_PLATFORM");
  unsetenv("QT_QPA_PLATFORMTHEME");
  if (gnome) {
    // The shell's own private bus, and its Xwayland, where the copies are made.
    setenv("XDG_CURRENT_DESKTOP", "GNOME", 1);
    setenv("XDG_SESSION_TYPE", "wayland", 1);
  } else {
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (root_ / "no-bus").string()).c_str(), 1);
    unsetenv("XAUTHORITY");
  }
  if (!waylandSocket.empty()) {
    setenv("WAYLAND_DISPLAY", waylandSocket.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "wayland", 1);
  }
}

PrivateEnvironment::~PrivateEnvironment() {
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

}  // namespace ravelstash::bench
