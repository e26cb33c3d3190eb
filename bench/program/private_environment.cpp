#include "program/private_environment.h"

#include <stdlib.h>

#include <fstream>
#include <stdexcept>

namespace ravelstash::bench {

PrivateEnvironment::PrivateEnvironment() {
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
  setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (root_ / "no-bus").string()).c_str(), 1);
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("QT_QPA_PLATFORM");
  unsetenv("QT_QPA_PLATFORMTHEME");
  unsetenv("XAUTHORITY");
}

PrivateEnvironment::~PrivateEnvironment() {
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

}  // namespace ravelstash::bench
