// DeferredWork: one-shot work an object queues and owns. What has not run when the owner goes
// is cancelled with it; what has run leaves nothing behind.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>

#include "platform/main_queue.h"

namespace ravelstash {

class DeferredWork {
 public:
  explicit DeferredWork(MainQueue& queue) : queue_(queue) {}
  DeferredWork(const DeferredWork&) = delete;
  DeferredWork& operator=(const DeferredWork&) = delete;

  // Runs `work` on a later turn of the event loop.
  void post(std::function<void()> work) { schedule(std::nullopt, std::move(work)); }
  // Runs `work` once, no earlier than `delay` from now.
  void postAfter(Seconds delay, std::function<void()> work) { schedule(delay, std::move(work)); }

 private:
  void schedule(std::optional<Seconds> delay, std::function<void()> work) {
    const std::uint64_t id = next_++;
    auto run = [this, id, work = std::move(work)] {
      auto self = pending_.extract(id);  // ends its own handle once it has run
      work();
    };
    pending_[id] = delay ? queue_.postAfter(*delay, std::move(run)) : queue_.post(std::move(run));
  }

  MainQueue& queue_;
  std::map<std::uint64_t, CancellationHandle> pending_;
  std::uint64_t next_ = 0;
};

}  // namespace ravelstash
