// The pinned entries file: whole entries, every type's bytes as captured, in a small versioned
// binary format.
//
// Integers are little-endian.
//   magic     8 bytes  "RVSTPINS"
//   version   u32      kVersion
//   entries   u32
//   each entry:
//     date    i64      nanoseconds since the Unix epoch
//     items   u32      at least one
//     each item:
//       types u32      at least one
//       each type: name length u32, name, data length u64, data
//   checksum  u64      XXH3-64 (seed 0) of every byte before it
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "capture/clipboard_item.h"

namespace ravelstash::pinned_entries_format {

inline constexpr std::uint32_t kVersion = 1;

// What a file may hold to be read: far beyond what anyone pins, and small enough that a damaged
// or foreign file costs bounded memory and time. Writing keeps to the same bounds, so that what
// is written is read back.
inline constexpr std::size_t kMaxEntries = 1000;
// A Linux clipboard offers one item; other systems offer a few.
inline constexpr std::size_t kMaxItemsPerEntry = 256;
// Applications offer a few dozen types at most (an image from Qt about twenty).
inline constexpr std::size_t kMaxTypesPerItem = 4096;
inline constexpr std::size_t kMaxTypeNameBytes = 4096;
// The file is read whole at start: its entries live in memory for the whole run anyway.
inline constexpr std::uint64_t kMaxFileBytes = std::uint64_t{1} << 30;

struct Entry {
  std::chrono::system_clock::time_point date;
  ClipboardItem::Representations representations;
};

struct Encoded {
  std::string bytes;
  // Entries left out, in the order given: past the bounds above, more data than the budget,
  // or beyond the file's size.
  std::size_t leftOut = 0;
};

// The file holding `entries` in their order, each with at most `maxEntryBytes` bytes of data;
// `decode` with the same budget gives back every entry written, byte for byte.
Encoded encode(const std::vector<Entry>& entries, std::int64_t maxEntryBytes);

struct Decoded {
  std::vector<Entry> entries;
  // Entries skipped for holding more data than the budget: written under a larger one.
  std::size_t overBudget = 0;
  // Why the file as a whole cannot be read (then there are no entries); never its content.
  std::optional<std::string> problem;
};

// The entries of a file, or a problem: cut short, another format or version, damaged, past the
// bounds. Never allocates more than the file's own size.
Decoded decode(std::string_view file, std::int64_t maxEntryBytes);

}  // namespace ravelstash::pinned_entries_format
