// FakeBackgroundQueue: background work run as one step of a main queue, work and result
// together, so that tests order it on virtual time.
#pragma once

#include "platform/background_queue.h"

namespace ravelstash {

class FakeBackgroundQueue : public BackgroundQueue {
 public:
  explicit FakeBackgroundQueue(MainQueue& queue) : queue_(queue) {}

  CancellationHandle run(Work work) override {
    ++started_;
    return queue_.post([work = std::move(work)] {
      if (auto then = work()) then();
    });
  }

  int started() const { return started_; }

 private:
  MainQueue& queue_;
  int started_ = 0;
};

}  // namespace ravelstash
