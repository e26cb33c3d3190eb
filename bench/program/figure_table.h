// FigureTable: the figures of a run, printed as one table at its end.
#pragma once

#include <string>
#include <vector>

namespace ravelstash::bench {

class FigureTable {
 public:
  struct Row {
    std::string figure;
    std::vector<double> values;
    std::string unit;
    std::string target;
  };

  void add(Row row) { rows_.push_back(std::move(row)); }
  // Each row's median, and its minimum and maximum when it has more than one value.
  void print() const;

 private:
  std::vector<Row> rows_;
};

// A figure with as many decimals as its size makes worth reading.
std::string format(double value);

// 0 for no values.
double median(std::vector<double> values);

}  // namespace ravelstash::bench
