/*
 * Keeps the pinned entries as raw bytes in one file whose path is fixed at construction. Reading,
 * replacing and removing each go to that path anew, with no descriptor or content held between
 * calls.
 */
#include "platform/xdg/xdg_pinned_entries_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <system_error>

#include "platform/posix/file_descriptor.h"
#include "platform/xdg/config_file.h"

namespace ravelstash {

XdgPinnedEntriesFile::XdgPinnedEntriesFile() : XdgPinnedEntriesFile(defaultPath()) {}

XdgPinnedEntriesFile::XdgPinnedEntriesFile(std::filesystem::path file) : path_(std::move(file)) {}

std::filesystem::path XdgPinnedEntriesFile::defaultPath() {
  return dataHome() / "ravelstash" / "pinned-entries";
}

PinnedEntriesFile::Contents XdgPinnedEntriesFile::read(std::uint64_t maxBytes) {
  // Clamped before the cast because a 32-bit size_t would wrap: a limit of 4294967296 would turn
  // into 0.
  const auto limit = static_cast<std::size_t>(
      std::min<std::uint64_t>(maxBytes, std::numeric_limits<std::size_t>::max()));
  ConfigFileContents contents = readConfigFile(path_, limit, FileLinks::refuse);
  return {std::move(contents.text), std::move(contents.error)};
}

std::optional<std::string> XdgPinnedEntriesFile::replace(std::string_view bytes) {
  return replacePrivateFile(path_, bytes);
}

std::optional<std::string> XdgPinnedEntriesFile::remove() {
  if (::unlink(path_.c_str()) != 0) {
    // No file means nothing is left to delete, so removing twice succeeds.
    if (errno == ENOENT) return std::nullopt;
    return "Could not delete " + path_.string() + ": " + std::generic_category().message(errno);
  }
  // The deletion itself made durable, as a replacement is.
  FileDescriptor folder(::open(path_.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // The outcome of the sync is not reported; the name is already gone by then.
  if (folder.get() >= 0) ::fsync(folder.get());
  return std::nullopt;
}

}  // namespace ravelstash
