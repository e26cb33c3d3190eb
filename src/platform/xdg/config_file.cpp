#include "platform/xdg/config_file.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <system_error>
#include <utility>

#include "platform/posix/file_descriptor.h"

namespace ravelstash {
namespace {

namespace fs = std::filesystem;

std::string describe(std::string_view action, const fs::path& path, int error) {
  std::string text(action);
  text += ' ';
  text += path.string();
  text += ": ";
  text += std::generic_category().message(error);
  return text;
}

// mkdir's mode passes through the umask, which may take the owner's own bits away.
bool makePrivateFolder(const fs::path& folder) {
  if (::mkdir(folder.c_str(), 0700) != 0) return errno == EEXIST;
  return ::chmod(folder.c_str(), 0700) == 0;
}

std::optional<std::string> createPrivateFolders(const fs::path& folder) {
  if (makePrivateFolder(folder)) return std::nullopt;
  if (errno == ENOENT && folder.has_relative_path() && folder.parent_path() != folder) {
    if (auto error = createPrivateFolders(folder.parent_path())) return error;
    if (makePrivateFolder(folder)) return std::nullopt;
  }
  return describe("Could not create the folder", folder, errno);
}

ConfigFileContents unusable(std::string why) { return {std::nullopt, std::move(why)}; }

bool writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// The file a write should replace: the target of a symlink, the path itself otherwise (also for
// a dangling link, which is then replaced by the file).
fs::path replacedFile(const fs::path& file) {
  std::error_code error;
  if (!fs::is_symlink(file, error)) return file;
  fs::path target = fs::canonical(file, error);
  return error ? file : target;
}

}  // namespace

ConfigFileContents readConfigFile(const fs::path& file, std::size_t maxBytes, FileLinks links) {
  // O_NONBLOCK: a FIFO in the file's place must not stall the start-up.
  const int noFollow = links == FileLinks::refuse ? O_NOFOLLOW : 0;
  FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | noFollow));
  if (fd.get() < 0) {
    if (errno == ENOENT) return {};
    if (errno == ELOOP && noFollow != 0) return unusable(file.string() + " is a symbolic link");
    return unusable(describe("Could not open", file, errno));
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return unusable(describe("Could not read", file, errno));
  if (!S_ISREG(info.st_mode)) return unusable(file.string() + " is not a regular file");
  const std::string tooLarge =
      file.string() + " is larger than " + std::to_string(maxBytes) + " bytes";
  if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) return unusable(tooLarge);

  // The size can change under us; the loop, not st_size, bounds what is held.
  std::string text;
  text.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[16384];
  for (;;) {
    const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return unusable(describe("Could not read", file, errno));
    }
    if (got == 0) break;
    if (text.size() + static_cast<std::size_t>(got) > maxBytes) return unusable(tooLarge);
    text.append(buffer, static_cast<std::size_t>(got));
  }
  return {std::move(text), std::nullopt};
}

std::optional<std::string> replaceConfigFile(const fs::path& file, std::string_view text) {
  return replacePrivateFile(replacedFile(file), text);
}

std::optional<std::string> replacePrivateFile(const fs::path& target, std::string_view text) {
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  if (auto error = createPrivateFolders(folder)) return error;

  // The temporary file lives beside the target: rename is atomic only within one file system.
  std::string temporary = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  FileDescriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
  if (fd.get() < 0) return describe("Could not create a file in", folder, errno);

  const auto fail = [&](std::string_view action, const fs::path& path) {
    const int error = errno;
    ::unlink(temporary.c_str());
    return describe(action, path, error);
  };
  // mkostemp's 0600 passes through the umask too; the file is the user's alone, exactly.
  if (::fchmod(fd.get(), 0600) != 0) return fail("Could not write", temporary);
  if (!writeAll(fd.get(), text)) return fail("Could not write", temporary);
  // Without the sync a crash soon after the rename can leave an empty file behind.
  if (::fsync(fd.get()) != 0) return fail("Could not write", temporary);
  if (!fd.close()) return fail("Could not write", temporary);
  if (::rename(temporary.c_str(), target.c_str()) != 0) return fail("Could not replace", target);

  // Makes the rename itself durable; a failure here loses nothing already written.
  FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.get() >= 0) ::fsync(directory.get());
  return std::nullopt;
}

namespace {

fs::path xdgFolder(const char* variable, const fs::path& underHome) {
  if (const char* value = std::getenv(variable); value != nullptr) {
    fs::path path(value);
    if (path.is_absolute()) return path;
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    return fs::path(home) / underHome;
  }
  // Without HOME, the account database still knows the home folder.
  if (const passwd* account = ::getpwuid(::getuid());
      account != nullptr && account->pw_dir != nullptr) {
    return fs::path(account->pw_dir) / underHome;
  }
  return fs::path("/") / underHome;
}

}  // namespace

fs::path configHome() { return xdgFolder("XDG_CONFIG_HOME", ".config"); }

fs::path dataHome() { return xdgFolder("XDG_DATA_HOME", fs::path(".local") / "share"); }

}  // namespace ravelstash
