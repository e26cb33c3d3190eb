// WorkerThread: one background thread running work in order and handing each result back to
// the main thread through a descriptor the event loop watches.
#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include "platform/background_queue.h"

namespace ravelstash {

class WorkerThread : public BackgroundQueue {
 public:
  // What running work sees of its own end.
  class Stop {
   public:
    Stop(const std::atomic<bool>& requested, int wakeDescriptor)
        : requested_(requested), wakeDescriptor_(wakeDescriptor) {}
    // Its handle went: nothing it still finds will be used.
    bool requested() const { return requested_.load(std::memory_order_acquire); }
    // Readable once `requested` holds: poll it beside whatever the work waits on.
    int wakeDescriptor() const { return wakeDescriptor_; }

   private:
    const std::atomic<bool>& requested_;
    int wakeDescriptor_;
  };
  using StoppableWork = std::function<std::function<void()>(const Stop&)>;

  // The thread starts with the first work: a program that never needs it never pays for it.
  WorkerThread();
  // Drops queued work, stops the running one and waits for it.
  ~WorkerThread() override;
  // The same, for an owner that must know the work has ended before its own teardown; no work
  // runs afterwards.
  void stop();
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  CancellationHandle run(Work work) override;
  CancellationHandle runStoppable(StoppableWork work);

  // Readable while results wait for the main thread; `deliver` then runs them.
  int fileDescriptor() const;
  // Runs, on the calling (main) thread, the results of work whose handle still exists.
  void deliver();

 private:
  struct Shared;
  class Handle;
  void loop();

  std::shared_ptr<Shared> shared_;
};

}  // namespace ravelstash
