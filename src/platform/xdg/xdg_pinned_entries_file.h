// XdgPinnedEntriesFile: the pinned entries in $XDG_DATA_HOME/ravelstash/pinned-entries.
#pragma once

#include <filesystem>

#include "platform/pinned_entries_file.h"

namespace ravelstash {

class XdgPinnedEntriesFile : public PinnedEntriesFile {
 public:
  // The file at defaultPath(), as the environment names it now.
  XdgPinnedEntriesFile();
  explicit XdgPinnedEntriesFile(std::filesystem::path file);

  // $XDG_DATA_HOME/ravelstash/pinned-entries, or ~/.local/share/ravelstash/pinned-entries.
  static std::filesystem::path defaultPath();

  const std::filesystem::path& path() const { return path_; }

  // A symlink in the file's place is not followed: reading refuses it, writing replaces it, so
  // that no link can send the entries elsewhere.
  Contents read(std::uint64_t maxBytes) override;
  std::optional<std::string> replace(std::string_view bytes) override;
  std::optional<std::string> remove() override;

 private:
  std::filesystem::path path_;
};

}  // namespace ravelstash
