// Where the running instance's socket and lock live: one pair per user, session and display.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ravelstash {

struct InstancePaths {
  std::filesystem::path socket;
  std::filesystem::path lock;  // held by the instance for its whole life
};

// "ravelstash-<display>" for the Wayland display when there is one, else the X display, with
// everything but letters, digits, '.', '_' and '-' replaced, so that no value of the variables
// can reach outside the directory.
std::string instanceBaseName(std::string_view waylandDisplay, std::string_view x11Display);

// $XDG_RUNTIME_DIR when it is set to an absolute path; otherwise a directory of the user's own
// under /tmp.
std::filesystem::path runtimeDirectory(const char* xdgRuntimeDir, uid_t uid);

// Creates `directory` when missing (mode 0700) and checks that it is a real directory owned by
// `uid` that nobody else may enter; the reason when not.
std::optional<std::string> preparePrivateDirectory(const std::filesystem::path& directory,
                                                   uid_t uid);

// The paths for this process's environment, their directory prepared; the reason when that
// fails.
std::optional<InstancePaths> instancePathsFromEnvironment(std::string& error);

}  // namespace ravelstash
