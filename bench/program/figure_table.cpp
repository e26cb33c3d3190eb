/*
 * Prints the collected rows as one aligned table on stdout, with `median` reducing each row's
 * values and `format` shortening the numbers.
 */
#include "program/figure_table.h"

#include <algorithm>
#include <cstdio>

namespace ravelstash::bench {

void FigureTable::print() const {
  std::printf("\n%-60s %9s %9s %9s %-6s %s\n", "figure", "median", "min", "max", "unit",
              "issue's target");
  std::printf("%s\n", std::string(136, '-').c_str());
  for (const Row& row : rows_) {
    std::string middle = "n/a", low = "", high = "";
    // A row without values still prints, as n/a, so a figure that could not be taken stays
    // visible.
    if (!row.values.empty()) {
      middle = format(median(row.values));
      if (row.values.size() > 1) {
        const auto [lowest, highest] = std::minmax_element(row.values.begin(), row.values.end());
        low = format(*lowest);
        high = format(*highest);
      }
    }
    std::printf("%-60s %9s %9s %9s %-6s %s\n", row.figure.c_str(), middle.c_str(), low.c_str(),
                high.c_str(), row.unit.c_str(), row.target.c_str());
  }
  std::fflush(stdout);
}

std::string format(double value) {
  char text[32];
  // A negative value is below 10 too and gets two decimals whatever its size.
  std::snprintf(text, sizeof text, value < 10 ? "%.2f" : value < 1000 ? "%.1f" : "%.0f", value);
  return text;
}

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  // Sorted values 1, 2, 4, 9 have their middle pair at indices 1 and 2, which gives 3.
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace ravelstash::bench
