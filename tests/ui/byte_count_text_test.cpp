/*
 * Checks the size text against a table of counts placed at the edges where rounding or the unit
 * changes.
 */
#include "ui/byte_count_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace ravelstash {
namespace {

// KB shows no fraction digits, MB up to one and larger units up to two, with trailing zeros
// dropped. The unit is settled after rounding: 999'950'000 would be 1000.0 MB, so it reads "1 GB".
// Negative halves round away from zero.
TEST(ByteCountText, DecimalUnitsWithFractionDigitsByMagnitude) {
  const struct {
    std::int64_t bytes;
    const char* text;
  } cases[] = {
      {0, "Zero KB"},
      {1, "1 byte"},
      {2, "2 bytes"},
      {999, "999 bytes"},
      {1'000, "1 KB"},
      {1'499, "1 KB"},
      {1'500, "2 KB"},  // half rounds up
      {999'499, "999 KB"},
      {999'500, "1 MB"},  // rounds into the next unit, never "1,000 KB"
      {1'000'000, "1 MB"},
      {1'049'999, "1 MB"},
      {1'050'000, "1.1 MB"},
      {1'500'000, "1.5 MB"},
      {20'971'520, "21 MB"},
      {999'950'000, "1 GB"},
      {1'234'567'890, "1.23 GB"},
      {2'500'000'000, "2.5 GB"},
      {1'000'000'000'000, "1 TB"},
      {3'456'000'000'000'000, "3.46 PB"},
      {std::numeric_limits<std::int64_t>::max(), "9.22 EB"},
      {-1'500, "-2 KB"},
  };
  // The count is printed on failure to tell which table row broke.
  for (const auto& c : cases) EXPECT_EQ(byteCountText(c.bytes), c.text) << c.bytes;
}

}  // namespace
}  // namespace ravelstash
