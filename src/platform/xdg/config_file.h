// Reading and atomically replacing the per-user files kept in the XDG config and data folders.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ravelstash {

// What reading a file gave: its text, or why it could not be used. A missing file is neither.
struct ConfigFileContents {
  std::optional<std::string> text;
  std::optional<std::string> error;  // readable, names the path
};

enum class FileLinks { follow, refuse };

// Reads a regular file of at most `maxBytes`; a larger one is refused before any of it is read.
// Never blocks on a FIFO or device put in its place. With `refuse`, a symlink in the file's
// place is an error rather than followed.
ConfigFileContents readConfigFile(const std::filesystem::path& file, std::size_t maxBytes,
                                  FileLinks links = FileLinks::follow);

// Replaces the file's contents all at once: readers see the old text or the new, never a part.
// Missing folders are created private (0700). A symlinked file is replaced at its target, so
// the link survives. Returns a readable error (with the path) on failure.
std::optional<std::string> replaceConfigFile(const std::filesystem::path& file,
                                             std::string_view text);

// The same for `file` itself (a symlink there is replaced by the file), which is written mode
// 0600 and its missing folders 0700 whatever the umask. Nothing is left behind on failure.
std::optional<std::string> replacePrivateFile(const std::filesystem::path& file,
                                              std::string_view bytes);

// $XDG_CONFIG_HOME, or ~/.config when it is unset, empty or relative (the XDG base directory
// rules ignore relative paths).
std::filesystem::path configHome();
// $XDG_DATA_HOME, or ~/.local/share, by the same rules.
std::filesystem::path dataHome();

}  // namespace ravelstash
