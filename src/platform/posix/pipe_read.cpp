#include "platform/posix/pipe_read.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "platform/log.h"
#include "platform/posix/file_descriptor.h"
#include "platform/posix/poll_deadline.h"

namespace ravelstash {
namespace {

using Clock = std::chrono::steady_clock;

constexpr Logger kLogger{"pasteboard"};
constexpr std::size_t kFirstBuffer = 64 * 1024;
constexpr std::size_t kReadChunk = 256 * 1024;

}  // namespace

std::optional<Bytes> readThroughPipe(const std::function<void(int writeEnd)>& ask,
                                     const std::string& type, std::int64_t maxLength,
                                     const CaptureLimits& limits, ReadBudget& budget,
                                     WakeDescriptors wake,
                                     const std::function<bool()>& stillCurrent) {
  if (budget.unanswered || Clock::now() >= budget.deadline || !stillCurrent()) return std::nullopt;
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) {
    kLogger.error("Cannot make a pipe to read the clipboard");
    return std::nullopt;
  }
  FileDescriptor readEnd(ends[0]);
  // Only our end is non-blocking: on a non-blocking write end, an owner that writes its data in
  // one call (Qt's does) writes 64 KiB and loses the rest without an error.
  fcntl(readEnd.get(), F_SETFL, fcntl(readEnd.get(), F_GETFL) | O_NONBLOCK);
  ask(ends[1]);  // closed there: the pipe ends when the writer closes its copy

  Bytes::MallocBuffer buffer;
  std::size_t size = 0;
  std::size_t capacity = 0;
  bool answered = false;
  Clock::time_point waitUntil = std::min(budget.deadline, Clock::now() + limits.answerTimeout);
  for (;;) {
    // poll skips the negative descriptors.
    pollfd descriptors[3] = {
        {readEnd.get(), POLLIN, 0}, {wake.stop, POLLIN, 0}, {wake.change, POLLIN, 0}};
    const int ready = poll(descriptors, 3, pollTimeoutUntil(waitUntil));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0 || (descriptors[1].revents & POLLIN)) return std::nullopt;
    if (descriptors[2].revents & POLLIN) {
      std::uint64_t notices = 0;
      [[maybe_unused]] const ssize_t taken = ::read(wake.change, &notices, sizeof notices);
      if (!stillCurrent()) return std::nullopt;
      if (!(descriptors[0].revents & (POLLIN | POLLHUP))) continue;  // an earlier change's
    }
    if (ready == 0) {
      if (!answered) {
        budget.unanswered = true;
        kLogger.info("The clipboard's owner did not answer for \"" + type + "\"; skipped");
      }
      return std::nullopt;
    }
    if (capacity - size < kReadChunk) {
      capacity = std::max(capacity * 2, std::max(kFirstBuffer, size + kReadChunk));
      auto* grown = static_cast<std::uint8_t*>(std::realloc(buffer.get(), capacity));
      if (!grown) return std::nullopt;
      [[maybe_unused]] auto* old = buffer.release();
      buffer.reset(grown);
    }
    const ssize_t n = read(readEnd.get(), buffer.get() + size, capacity - size);
    if (n < 0) {
      if (errno == EAGAIN || errno == EINTR) continue;
      return std::nullopt;
    }
    answered = true;
    if (n == 0) break;
    size += static_cast<std::size_t>(n);
    // Past the limit the data is dropped; closing the pipe tells the owner to stop.
    if (static_cast<std::int64_t>(size) > maxLength) return std::nullopt;
    waitUntil = std::min(budget.deadline, Clock::now() + limits.stallTimeout);
  }
  // A newer selection leaves the old offer without an owner, whose read ends empty at once.
  if (!stillCurrent()) return std::nullopt;
  // Spare room would live as long as the entry (a 6-byte text would keep 256 KiB): shrinking a
  // mapping costs no copy.
  if (size > 0 && size < capacity) {
    if (auto* fitted = static_cast<std::uint8_t*>(std::realloc(buffer.get(), size))) {
      [[maybe_unused]] auto* old = buffer.release();
      buffer.reset(fitted);
    }
  }
  return Bytes(std::move(buffer), size);
}

}  // namespace ravelstash
