#include "platform/xdg/instance_paths.h"

#include <errno.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/translate.h"

namespace ravelstash {
namespace {

// Keeps the socket's path well inside sockaddr_un's 108 bytes under any sensible directory.
constexpr std::size_t kMaxDisplayComponent = 48;

bool safeCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '_' || c == '-';
}

// ":0.0" and ":0" are the same server: the screen number does not make another instance.
std::string_view withoutScreen(std::string_view display) {
  const auto colon = display.rfind(':');
  const auto dot = display.rfind('.');
  if (colon == std::string_view::npos || dot == std::string_view::npos || dot < colon)
    return display;
  const std::string_view screen = display.substr(dot + 1);
  if (screen.empty() || screen.find_first_not_of("0123456789") != std::string_view::npos)
    return display;
  return display.substr(0, dot);
}

}  // namespace

std::string instanceBaseName(std::string_view waylandDisplay, std::string_view x11Display) {
  const std::string_view display =
      !waylandDisplay.empty() ? waylandDisplay : withoutScreen(x11Display);
  std::string component;
  for (const char c : display.substr(0, kMaxDisplayComponent))
    component += safeCharacter(c) ? c : '_';
  if (component.empty()) component = "nodisplay";
  return "ravelstash-" + component;
}

std::filesystem::path runtimeDirectory(const char* xdgRuntimeDir, uid_t uid) {
  if (xdgRuntimeDir != nullptr && xdgRuntimeDir[0] == '/') return xdgRuntimeDir;
  return std::filesystem::path("/tmp") / ("ravelstash-" + std::to_string(uid));
}

std::optional<std::string> preparePrivateDirectory(const std::filesystem::path& directory,
                                                   uid_t uid) {
  // mkdir never follows a symbolic link in the last component, and lstat sees the link itself:
  // a directory someone else planted (or a link to one) is refused, not used.
  if (mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST)
    return directory.string() + ": " + std::strerror(errno);
  struct stat status {};
  if (lstat(directory.c_str(), &status) != 0)
    return directory.string() + ": " + std::strerror(errno);
  if (!S_ISDIR(status.st_mode)) {
    return withArguments(translate("InstancePaths", "%1 is not a directory"), {directory.string()});
  }
  if (status.st_uid != uid) {
    return withArguments(translate("InstancePaths", "%1 belongs to another user"),
                         {directory.string()});
  }
  if ((status.st_mode & 077) != 0) {
    return withArguments(translate("InstancePaths", "%1 is open to other users"),
                         {directory.string()});
  }
  return std::nullopt;
}

std::optional<InstancePaths> instancePathsFromEnvironment(std::string& error) {
  const auto variable = [](const char* name) {
    const char* value = std::getenv(name);
    return std::string_view(value != nullptr ? value : "");
  };
  const std::filesystem::path directory =
      runtimeDirectory(std::getenv("XDG_RUNTIME_DIR"), getuid());
  if (auto problem = preparePrivateDirectory(directory, getuid())) {
    error = *problem;
    return std::nullopt;
  }
  const std::string base = instanceBaseName(variable("WAYLAND_DISPLAY"), variable("DISPLAY"));
  InstancePaths paths{directory / (base + ".sock"), directory / (base + ".lock")};
  if (paths.socket.native().size() >= sizeof(sockaddr_un::sun_path)) {
    error = withArguments(translate("InstancePaths", "%1: the path is too long for a socket"),
                          {paths.socket.string()});
    return std::nullopt;
  }
  return paths;
}

}  // namespace ravelstash
