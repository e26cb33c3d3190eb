// The pinned entries file as a damaged disk or another program may leave it: reading never
// fails, never takes more than the budget per entry, and whatever it reads is written back and
// read again unchanged. Each input is also tried sealed with its right checksum, so that the
// fuzzer reaches the structure behind it.
#include <xxhash.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "capture/pinned_entries_format.h"

namespace {

namespace format = ravelstash::pinned_entries_format;

constexpr std::int64_t kBudget = 1 << 16;

void check(std::string_view file) {
  const format::Decoded decoded = format::decode(file, kBudget);
  if (decoded.problem && (!decoded.entries.empty() || decoded.overBudget != 0)) std::abort();
  for (const format::Entry& entry : decoded.entries) {
    std::int64_t bytes = 0;
    for (const auto& types : entry.representations) {
      for (const auto& representation : types) {
        bytes += static_cast<std::int64_t>(representation.data.size());
      }
    }
    if (bytes > kBudget) std::abort();
  }
  if (decoded.problem) return;
  const format::Encoded encoded = format::encode(decoded.entries, kBudget);
  if (encoded.leftOut != 0) std::abort();
  const format::Decoded again = format::decode(encoded.bytes, kBudget);
  if (again.problem || again.entries.size() != decoded.entries.size()) std::abort();
  for (std::size_t i = 0; i < again.entries.size(); ++i) {
    if (again.entries[i].date != decoded.entries[i].date ||
        !(again.entries[i].representations == decoded.entries[i].representations)) {
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  check(file);
  if (size >= 8) {
    std::string sealed(file.substr(0, size - 8));
    const std::uint64_t checksum = XXH3_64bits(sealed.data(), sealed.size());
    for (int i = 0; i < 8; ++i) sealed += static_cast<char>((checksum >> (8 * i)) & 0xff);
    check(sealed);
  }
  return 0;
}
