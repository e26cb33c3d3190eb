// DeferredWork: one-shot work an object queues and owns, on the event loop or in the background.
// What has not run when the owner goes is cancelled with it; what has run leaves nothing behind.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>

#include "platform/background_queue.h"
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
  // Runs `work` on `background`; what it returns runs here, on the event loop, afterwards.
  void postInBackground(BackgroundQueue& background, BackgroundQueue::Work work) {
    const std::uint64_t id = next_++;
    pending_[id] = background.run([this, id, work = std::move(work)] {
      // Only the function returned touches this object, and it runs on the event loop.
      return finishing(id, work());
    });
  }

  // Nothing is waiting to run.
  bool empty() const { return pending_.empty(); }
  // Cancels everything waiting.
  void clear() { pending_.clear(); }

 private:
  void schedule(std::optional<Seconds> delay, std::function<void()> work) {
    const std::uint64_t id = next_++;
    auto run = finishing(id, std::move(work));
    pending_[id] = delay ? queue_.postAfter(*delay, std::move(run)) : queue_.post(std::move(run));
  }

  // `work`, ending its own handle once it has run.
  std::function<void()> finishing(std::uint64_t id, std::function<void()> work) {
    return [this, id, work = std::move(work)] {
      auto self = pending_.extract(id);
      if (work) work();
    };
  }

  MainQueue& queue_;
  std::map<std::uint64_t, CancellationHandle> pending_;
  std::uint64_t next_ = 0;
};

}  // namespace ravelstash
