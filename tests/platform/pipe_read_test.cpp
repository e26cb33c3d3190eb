#include "platform/posix/pipe_read.h"

#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <string>
#include <thread>

namespace ravelstash {
namespace {

using namespace std::chrono_literals;

// Reads what a writer thread puts into the pipe, as an owner would, in one go.
std::optional<Bytes> readWritten(const std::string& data, std::int64_t maxLength,
                                 ReadBudget& budget, CaptureLimits limits = {}) {
  std::thread writer;
  auto result = readThroughPipe(
      [&](int writeEnd) {
        writer = std::thread([writeEnd, &data] {
          std::size_t done = 0;
          while (done < data.size()) {
            const ssize_t n = write(writeEnd, data.data() + done, data.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
          }
          close(writeEnd);
        });
      },
      "text/plain", maxLength, limits, budget, {}, [] { return true; });
  writer.join();
  return result;
}

TEST(PipeReadTest, KeepsTheBytesInABufferOfTheirSize) {
  // Small, past the first buffer, and exactly at a doubling of it.
  for (const std::size_t size : {std::size_t{6}, std::size_t{300 * 1024}, std::size_t{1 << 20}}) {
    std::string data(size, '\0');
    for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<char>(i * 131 % 251);
    ReadBudget budget{std::chrono::steady_clock::now() + 10s};
    const auto bytes = readWritten(data, std::int64_t{1} << 30, budget);
    ASSERT_TRUE(bytes) << size;
    EXPECT_EQ(bytes->view(), data) << size;
    // The entry lives for hours: the reading's spare room must not live with it.
    EXPECT_LT(malloc_usable_size(const_cast<std::uint8_t*>(bytes->data())), size + 8192) << size;
  }
}

TEST(PipeReadTest, DropsDataPastTheLimitAndGivesUpOnASilentWriter) {
  ReadBudget budget{std::chrono::steady_clock::now() + 10s};
  // Within the pipe's own buffer, so the writer is done before the read gives up.
  EXPECT_FALSE(readWritten(std::string(5000, 'x'), 4999, budget));
  EXPECT_FALSE(budget.unanswered);

  int silentEnd = -1;
  CaptureLimits limits;
  limits.answerTimeout = 100ms;
  const auto bytes = readThroughPipe(
      [&](int writeEnd) {
        // Held open and never written, as a hung owner does.
        silentEnd = writeEnd;
      },
      "text/plain", 1 << 20, limits, budget, {}, [] { return true; });
  EXPECT_FALSE(bytes);
  EXPECT_TRUE(budget.unanswered);
  close(silentEnd);
}

}  // namespace
}  // namespace ravelstash
