// PipeWriters: writes data to pipes that readers asked for, on a thread of its own, so that a
// reader that is slow or stops reading holds up nothing else.
#pragma once

#include <chrono>
#include <memory>

#include "platform/bytes.h"

namespace ravelstash {

class PipeWriters {
 public:
  using Clock = std::chrono::steady_clock;

  // A reader that takes nothing for `stallTimeout` is given up on. The thread starts with the
  // first write.
  explicit PipeWriters(Clock::duration stallTimeout = std::chrono::seconds(5));
  // Ends every write still under way, closing its descriptor.
  ~PipeWriters();
  PipeWriters(const PipeWriters&) = delete;
  PipeWriters& operator=(const PipeWriters&) = delete;

  // Writes `data` to `fd`, which it takes over, and closes it: once all is written, once the
  // reader closed its end, or once the reader stalled.
  void write(int fd, Bytes data);
  // Writes under way; for tests.
  std::size_t active() const;

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
};

}  // namespace ravelstash
