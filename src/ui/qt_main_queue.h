// QtMainQueue: deferred work and timers on the Qt event loop of the main thread.
#pragma once

#include "platform/main_queue.h"

namespace ravelstash {

// Work runs only while a QCoreApplication's event loop runs on this thread.
class QtMainQueue : public MainQueue {
 public:
  CancellationHandle post(std::function<void()> work) override;

  // Precise, rounded up to whole milliseconds, so never early.
  CancellationHandle postAfter(Seconds delay, std::function<void()> work) override;

  // A coarse timer when the tolerance allows its slack, a precise one otherwise.
  CancellationHandle repeat(Seconds interval, Seconds tolerance,
                            std::function<void()> tick) override;

  std::chrono::steady_clock::time_point now() override;
};

}  // namespace ravelstash
