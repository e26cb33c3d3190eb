// BackgroundQueue: work that must not hold up the event loop, run on a thread of its own.
#pragma once

#include <functional>

#include "platform/main_queue.h"

namespace ravelstash {

class BackgroundQueue {
 public:
  // Runs off the main thread; returns what the main thread does with the result.
  using Work = std::function<std::function<void()>()>;

  virtual ~BackgroundQueue() = default;

  // Runs `work` after the work queued before it; the function it returns runs on the main
  // thread afterwards, unless the handle went first. Work not yet started is then dropped.
  [[nodiscard]] virtual CancellationHandle run(Work work) = 0;
};

}  // namespace ravelstash
