// PinnedEntriesFile: the one private file that keeps the pinned entries between runs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ravelstash {

class PinnedEntriesFile {
 public:
  // What reading gave: the file's bytes, or why it could not be read. A missing file is neither.
  struct Contents {
    std::optional<std::string> bytes;
    std::optional<std::string> error;  // readable, names the file; never its content
  };

  virtual ~PinnedEntriesFile() = default;

  // Calls may come from any one thread at a time, never two at once.

  // The whole file, unless it is larger than `maxBytes`, which is then told without reading it.
  virtual Contents read(std::uint64_t maxBytes) = 0;
  // Replaces the file with `bytes` all at once, readable by the user alone: readers see the old
  // file or the new one, and a failure leaves the old one and nothing else. The error on failure.
  virtual std::optional<std::string> replace(std::string_view bytes) = 0;
  // Deletes the file; a missing file is no error.
  virtual std::optional<std::string> remove() = 0;
};

}  // namespace ravelstash
