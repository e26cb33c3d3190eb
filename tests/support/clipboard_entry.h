// A clipboard entry's types and bytes as the tests compare them, naming sizes rather than
// printing megabytes of bytes when they differ.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace ravelstash::testing {

using Entry = std::vector<std::pair<std::string, std::string>>;

inline void expectSameEntry(const Entry& got, const Entry& expected) {
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].first, expected[i].first);
    EXPECT_EQ(got[i].second.size(), expected[i].second.size()) << expected[i].first;
    EXPECT_TRUE(got[i].second == expected[i].second) << expected[i].first;
  }
}

}  // namespace ravelstash::testing
