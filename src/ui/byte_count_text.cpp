#include "ui/byte_count_text.h"

#include <array>
#include <string_view>

namespace ravelstash {
namespace {

struct Unit {
  std::string_view name;
  std::uint64_t bytes;
  int fractionDigits;  // larger units keep more digits, so a size still tells sizes apart
};

constexpr std::array<Unit, 6> kUnits = {{
    {"KB", 1'000, 0},
    {"MB", 1'000'000, 1},
    {"GB", 1'000'000'000, 2},
    {"TB", 1'000'000'000'000, 2},
    {"PB", 1'000'000'000'000'000, 2},
    {"EB", 1'000'000'000'000'000'000, 2},
}};

// `count` / `unit` rounded half up to `digits` fraction digits, in units of 10^-digits. Integer
// arithmetic, so that 1,050,000 bytes is exactly 1.05 MB and rounds to 1.1.
std::uint64_t scaledRounded(std::uint64_t count, std::uint64_t unit, int digits) {
  std::uint64_t step = unit;
  for (int i = 0; i < digits; ++i) step /= 10;
  return count / step + (count % step >= (step + 1) / 2 ? 1 : 0);
}

std::string withFraction(std::uint64_t scaled, int digits) {
  std::uint64_t divisor = 1;
  for (int i = 0; i < digits; ++i) divisor *= 10;
  std::string text = std::to_string(scaled / divisor);
  if (digits == 0) return text;
  std::string fraction = std::to_string(scaled % divisor);
  fraction.insert(0, static_cast<std::size_t>(digits) - fraction.size(), '0');
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  if (!fraction.empty()) text += "." + fraction;
  return text;
}

// Thousands separators, as in "1,000 EB" past the last unit.
std::string grouped(std::string digits) {
  const auto point = digits.find('.');
  auto end = point == std::string::npos ? digits.size() : point;
  while (end > 3) {
    end -= 3;
    digits.insert(end, ",");
  }
  return digits;
}

}  // namespace

std::string byteCountText(std::int64_t byteCount) {
  if (byteCount == 0) return "Zero KB";
  const std::string sign = byteCount < 0 ? "-" : "";
  // The magnitude of the most negative count still fits unsigned.
  const std::uint64_t count = byteCount < 0 ? 0 - static_cast<std::uint64_t>(byteCount)
                                            : static_cast<std::uint64_t>(byteCount);
  if (count == 1) return sign + "1 byte";
  if (count < kUnits[0].bytes) return sign + std::to_string(count) + " bytes";

  // The unit is chosen after rounding, so 999,999 bytes is "1 MB", not "1,000 KB".
  for (std::size_t i = 0; i < kUnits.size(); ++i) {
    const Unit& unit = kUnits[i];
    const std::uint64_t scaled = scaledRounded(count, unit.bytes, unit.fractionDigits);
    std::uint64_t limit = 1000;
    for (int d = 0; d < unit.fractionDigits; ++d) limit *= 10;
    if (scaled < limit || i + 1 == kUnits.size()) {
      return sign + grouped(withFraction(scaled, unit.fractionDigits)) + " " +
             std::string(unit.name);
    }
  }
  return {};  // not reached: the last unit always answers
}

}  // namespace ravelstash
