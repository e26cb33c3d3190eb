// FakePinnedEntriesFile: the pinned entries file in memory, counting what was done to it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/pinned_entries_file.h"

namespace ravelstash {

class FakePinnedEntriesFile : public PinnedEntriesFile {
 public:
  Contents read(std::uint64_t maxBytes) override {
    ++reads_;
    if (failure) return {std::nullopt, *failure};
    if (!bytes) return {};
    if (bytes->size() > maxBytes) return {std::nullopt, "the file is larger than allowed"};
    return {bytes, std::nullopt};
  }

  std::optional<std::string> replace(std::string_view newBytes) override {
    ++replaces_;
    if (failure) return failure;
    bytes = std::string(newBytes);
    return std::nullopt;
  }

  std::optional<std::string> remove() override {
    ++removes_;
    if (failure) return failure;
    bytes.reset();
    return std::nullopt;
  }

  // The file; absent while there is none.
  std::optional<std::string> bytes;
  // While set, every call fails with it and leaves the file as it was.
  std::optional<std::string> failure;

  int reads() const { return reads_; }
  int replaces() const { return replaces_; }
  int removes() const { return removes_; }

 private:
  int reads_ = 0;
  int replaces_ = 0;
  int removes_ = 0;
};

}  // namespace ravelstash
