/*
 * Turns pinned entries into one string of bytes and back: a magic, a version, a count, the entries
 * and a closing checksum. Encoding measures each entry first, leaves out those past a bound, the
 * data budget or the file limit, and writes the rest in the order given. Decoding checks size,
 * magic, version and checksum before it reads an entry; a structural fault rejects the whole file,
 * while an entry merely over the budget is skipped and counted. A field changed in putEntry must
 * change in encodedSize and decode as well.
 */
#include "capture/pinned_entries_format.h"

// Only the few functions used are compiled in, instead of loading the whole library.
#define XXH_INLINE_ALL
#include <xxhash.h>

#include <array>
#include <cstring>

namespace ravelstash::pinned_entries_format {
namespace {

constexpr std::string_view kMagic = "RVSTPINS";
// Magic, version and entry count: 8 + 4 + 4 = 16 bytes.
constexpr std::size_t kHeaderBytes = kMagic.size() + 4 + 4;
constexpr std::size_t kChecksumBytes = 8;
// The least each part takes in a file, so that a count is checked against the bytes left
// before anything is read for it.
constexpr std::size_t kMinTypeBytes = 4 + 8;
// An item without types is refused, so the smallest has its type count and one type: 4 + 12 = 16
// bytes.
constexpr std::size_t kMinItemBytes = 4 + kMinTypeBytes;
// Date, item count and one smallest item: 8 + 4 + 16 = 28 bytes.
constexpr std::size_t kMinEntryBytes = 8 + 4 + kMinItemBytes;

std::uint64_t checksum(std::string_view bytes) { return XXH3_64bits(bytes.data(), bytes.size()); }

template <typename Integer>
void put(std::string& out, Integer value) {
  // Shifting the unsigned form writes the lowest byte first on any machine: a 32-bit 258 becomes
  // 02 01 00 00.
  const auto bits = static_cast<std::make_unsigned_t<Integer>>(value);
  std::array<char, sizeof(Integer)> bytes;
  for (std::size_t i = 0; i < sizeof(Integer); ++i) {
    bytes[i] = static_cast<char>((bits >> (8 * i)) & 0xff);
  }
  out.append(bytes.data(), bytes.size());
}

std::int64_t nanoseconds(std::chrono::system_clock::time_point date) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(date.time_since_epoch()).count();
}

std::chrono::system_clock::time_point dateOf(std::int64_t nanoseconds) {
  // A clock coarser than nanoseconds drops the remainder: with microsecond ticks, 1500 ns comes
  // back as 1 µs.
  return std::chrono::system_clock::time_point(
      std::chrono::duration_cast<std::chrono::system_clock::duration>(
          std::chrono::nanoseconds(nanoseconds)));
}

// The bytes `entry` takes in a file, or nothing when it is past the bounds or the budget.
std::optional<std::uint64_t> encodedSize(const Entry& entry, std::int64_t maxEntryBytes) {
  const auto& items = entry.representations;
  // These bounds match the ones decode enforces, where a single entry past them would cost the
  // whole file.
  if (items.empty() || items.size() > kMaxItemsPerEntry) return std::nullopt;
  std::uint64_t size = 8 + 4;
  std::uint64_t data = 0;
  for (const auto& types : items) {
    if (types.empty() || types.size() > kMaxTypesPerItem) return std::nullopt;
    size += 4;
    for (const Representation& representation : types) {
      if (representation.type.size() > kMaxTypeNameBytes) return std::nullopt;
      // Names and length fields count towards the file size but not the budget. One item with one
      // type, a 10-byte name and 5 bytes of data takes 12 + 4 + 12 + 10 + 5 = 43 bytes, of which
      // the budget sees 5.
      size += kMinTypeBytes + representation.type.size() + representation.data.size();
      data += representation.data.size();
    }
  }
  if (maxEntryBytes < 0 || data > static_cast<std::uint64_t>(maxEntryBytes)) return std::nullopt;
  return size;
}

// Narrows counts and name lengths to 32 bits without checking them, so it relies on encodedSize
// having accepted the entry.
void putEntry(std::string& out, const Entry& entry) {
  put(out, nanoseconds(entry.date));
  put(out, static_cast<std::uint32_t>(entry.representations.size()));
  for (const auto& types : entry.representations) {
    put(out, static_cast<std::uint32_t>(types.size()));
    for (const Representation& representation : types) {
      put(out, static_cast<std::uint32_t>(representation.type.size()));
      out += representation.type;
      put(out, static_cast<std::uint64_t>(representation.data.size()));
      out += representation.data.view();
    }
  }
}

// Reads fixed-width integers and runs of bytes; any read past the end fails the whole file.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : rest_(bytes) {}

  template <typename Integer>
  std::optional<Integer> integer() {
    if (rest_.size() < sizeof(Integer)) return std::nullopt;
    std::make_unsigned_t<Integer> bits = 0;
    for (std::size_t i = 0; i < sizeof(Integer); ++i) {
      // Without the step through unsigned char, a byte such as 0x80 could be sign-extended and set
      // all the higher bits.
      bits |= static_cast<std::make_unsigned_t<Integer>>(static_cast<unsigned char>(rest_[i]))
              << (8 * i);
    }
    rest_.remove_prefix(sizeof(Integer));
    return static_cast<Integer>(bits);
  }

  // The result is a view into the input, valid only as long as the file's bytes are.
  std::optional<std::string_view> bytes(std::uint64_t count) {
    if (count > rest_.size()) return std::nullopt;
    const std::string_view taken = rest_.substr(0, static_cast<std::size_t>(count));
    rest_.remove_prefix(static_cast<std::size_t>(count));
    return taken;
  }

  // Whether `count` parts of at least `each` bytes can still follow.
  bool canHold(std::uint64_t count, std::size_t each) const { return count <= rest_.size() / each; }

  std::size_t left() const { return rest_.size(); }

 private:
  std::string_view rest_;
};

// Returns no entries, so those already decoded before the fault are dropped too.
Decoded unusable(std::string problem) { return {{}, 0, std::move(problem)}; }

}  // namespace

Encoded encode(const std::vector<Entry>& entries, std::int64_t maxEntryBytes) {
  std::vector<const Entry*> kept;
  std::uint64_t size = kHeaderBytes + kChecksumBytes;
  Encoded encoded;
  for (const Entry& entry : entries) {
    const auto entrySize = encodedSize(entry, maxEntryBytes);
    // `size` never passes the file limit, so the subtraction cannot wrap. An entry too large for
    // the space left does not end the loop: a smaller one after it may still fit.
    if (!entrySize || kept.size() == kMaxEntries || *entrySize > kMaxFileBytes - size) {
      ++encoded.leftOut;
      continue;
    }
    size += *entrySize;
    kept.push_back(&entry);
  }

  std::string& out = encoded.bytes;
  out.reserve(static_cast<std::size_t>(size));
  out += kMagic;
  put(out, kVersion);
  put(out, static_cast<std::uint32_t>(kept.size()));
  for (const Entry* entry : kept) putEntry(out, *entry);
  // The checksum is computed before put appends it, so it covers everything from the magic to the
  // last entry.
  put(out, checksum(out));
  return encoded;
}

Decoded decode(std::string_view file, std::int64_t maxEntryBytes) {
  if (file.size() > kMaxFileBytes) return unusable("is larger than the format allows");
  if (file.size() < kMagic.size() || file.substr(0, kMagic.size()) != kMagic) {
    return unusable("is not a pinned entries file");
  }
  Reader header(file.substr(kMagic.size()));
  const auto version = header.integer<std::uint32_t>();
  if (!version) return unusable("is cut short");
  // Tested ahead of the checksum, so that a file of another version is reported as that and not as
  // damaged.
  if (*version != kVersion) {
    return unusable("has version " + std::to_string(*version) + ", not " +
                    std::to_string(kVersion));
  }
  if (file.size() < kHeaderBytes + kChecksumBytes) return unusable("is cut short");
  const std::string_view sealed = file.substr(0, file.size() - kChecksumBytes);
  Reader trailer(file.substr(sealed.size()));
  if (trailer.integer<std::uint64_t>() != checksum(sealed)) {
    return unusable("is damaged or cut short: its checksum does not match");
  }

  Reader in(sealed.substr(kMagic.size() + 4));
  // At least 24 bytes were required above, so 4 remain here after the checksum, magic and version,
  // and the read cannot come back empty.
  const std::uint32_t count = *in.integer<std::uint32_t>();
  if (count > kMaxEntries) return unusable("holds more entries than the format allows");
  if (!in.canHold(count, kMinEntryBytes)) return unusable("is cut short");

  Decoded decoded;
  for (std::uint32_t e = 0; e < count; ++e) {
    const auto date = in.integer<std::int64_t>();
    // A failed read passes its emptiness down the chain, so one test covers both fields.
    const auto items = date ? in.integer<std::uint32_t>() : std::nullopt;
    if (!items) return unusable("is cut short");
    if (*items == 0 || *items > kMaxItemsPerEntry) {
      return unusable("has an entry with " + std::to_string(*items) + " items");
    }
    if (!in.canHold(*items, kMinItemBytes)) return unusable("is cut short");
    Entry entry{dateOf(*date), {}};
    std::uint64_t data = 0;
    const bool withinBudget = maxEntryBytes >= 0;
    for (std::uint32_t i = 0; i < *items; ++i) {
      const auto types = in.integer<std::uint32_t>();
      if (!types) return unusable("is cut short");
      if (*types == 0 || *types > kMaxTypesPerItem) {
        return unusable("has an item with " + std::to_string(*types) + " types");
      }
      if (!in.canHold(*types, kMinTypeBytes)) return unusable("is cut short");
      std::vector<Representation> list;
      for (std::uint32_t t = 0; t < *types; ++t) {
        const auto nameLength = in.integer<std::uint32_t>();
        if (!nameLength) return unusable("is cut short");
        if (*nameLength > kMaxTypeNameBytes) return unusable("has a type name past the bounds");
        const auto name = in.bytes(*nameLength);
        const auto dataLength = name ? in.integer<std::uint64_t>() : std::nullopt;
        const auto bytes = dataLength ? in.bytes(*dataLength) : std::nullopt;
        if (!bytes) return unusable("is cut short");
        // Cannot overflow, since the bytes counted all lie within the file. The sum only grows, so
        // once it passes the budget nothing more of this entry is copied.
        data += bytes->size();
        // Over the budget: read past, never copied.
        if (withinBudget && data <= static_cast<std::uint64_t>(maxEntryBytes)) {
          list.push_back({std::string(*name), Bytes(*bytes)});
        }
      }
      entry.representations.push_back(std::move(list));
    }
    // Drops the entry whole, even if its first types were copied: with a budget of 10, data of 6
    // and 6 bytes copies the first and ends at 12. Its fields were all read, so the next entry
    // starts at the right place.
    if (!withinBudget || data > static_cast<std::uint64_t>(maxEntryBytes)) {
      ++decoded.overBudget;
      continue;
    }
    decoded.entries.push_back(std::move(entry));
  }
  // A matching checksum does not prove that the counts account for every byte, so leftovers reject
  // the file.
  if (in.left() != 0) return unusable("has bytes after its last entry");
  return decoded;
}

}  // namespace ravelstash::pinned_entries_format
