// Reading and atomically replacing the small per-user files kept in the XDG config folder.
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

// Reads a regular file of at most `maxBytes`. Never blocks on a FIFO or device put in its place.
ConfigFileContents readConfigFile(const std::filesystem::path& file, std::size_t maxBytes);

// Replaces the file's contents all at once: readers see the old text or the new, never a part.
// Missing folders are created private (0700). A symlinked file is replaced at its target, so
// the link survives. Returns a readable error (with the path) on failure.
std::optional<std::string> replaceConfigFile(const std::filesystem::path& file,
                                             std::string_view text);

// $XDG_CONFIG_HOME, or ~/.config when it is unset, empty or relative (the XDG base directory
// rules ignore relative paths).
std::filesystem::path configHome();

}  // namespace ravelstash
