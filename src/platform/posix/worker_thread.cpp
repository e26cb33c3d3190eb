/*
 * Runs queued work in order on one thread and passes what it returns back to the main thread.
 * `runStoppable` queues a job; `loop` runs it unlocked, stores the returned function and signals
 * `ready`, and `deliver` calls that function on the main thread. Destroying the handle flags the
 * job's shared state, which is checked before the work starts, after it ends and again before
 * delivery. One mutex guards the queue, the results and the running job.
 */
#include "platform/posix/worker_thread.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace ravelstash {
namespace {

void signal(int descriptor) {
  const std::uint64_t one = 1;
  [[maybe_unused]] const auto written = ::write(descriptor, &one, sizeof one);
}

void drain(int descriptor) {
  std::uint64_t count = 0;
  [[maybe_unused]] const auto read = ::read(descriptor, &count, sizeof count);
}

struct JobState {
  std::atomic<bool> cancelled{false};
};

}  // namespace

struct WorkerThread::Shared {
  Shared()
      : wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
        ready(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
  ~Shared() {
    ::close(wake);
    ::close(ready);
  }

  struct Job {
    std::shared_ptr<JobState> state;
    StoppableWork work;
  };
  struct Result {
    std::shared_ptr<JobState> state;
    std::function<void()> then;
  };

  // Called on the main thread, where handles live.
  void cancel(const std::shared_ptr<JobState>& state) {
    std::lock_guard lock(mutex);
    state->cancelled.store(true, std::memory_order_release);
    // Queued work needs no wake, since `loop` skips it by its flag; a signal for it would end the
    // waits of another job.
    if (running == state) signal(wake);
  }

  const int wake;   // ends the running work's waits once it is cancelled
  const int ready;  // tells the main thread that results wait
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<Job> jobs;
  std::vector<Result> results;
  std::shared_ptr<JobState> running;
  bool stopping = false;
  std::thread thread;
};

// Shares ownership of `Shared`, so a handle that outlives the WorkerThread still finds its mutex
// and descriptors.
class WorkerThread::Handle : public Cancellation {
 public:
  Handle(std::shared_ptr<Shared> shared, std::shared_ptr<JobState> state)
      : shared_(std::move(shared)), state_(std::move(state)) {}
  ~Handle() override { shared_->cancel(state_); }

 private:
  std::shared_ptr<Shared> shared_;
  std::shared_ptr<JobState> state_;
};

WorkerThread::WorkerThread() : shared_(std::make_shared<Shared>()) {}

WorkerThread::~WorkerThread() { stop(); }

void WorkerThread::stop() {
  {
    std::lock_guard lock(shared_->mutex);
    shared_->stopping = true;
    for (auto& job : shared_->jobs) job.state->cancelled = true;
    shared_->jobs.clear();
    if (shared_->running) {
      shared_->running->cancelled = true;
      signal(shared_->wake);
    }
  }
  shared_->changed.notify_all();
  if (shared_->thread.joinable()) shared_->thread.join();
}

CancellationHandle WorkerThread::run(Work work) {
  // Plain work is not shown the stop request: cancelled midway, it runs to its end and its result
  // is dropped.
  return runStoppable([work = std::move(work)](const Stop&) { return work(); });
}

CancellationHandle WorkerThread::runStoppable(StoppableWork work) {
  auto state = std::make_shared<JobState>();
  {
    std::lock_guard lock(shared_->mutex);
    shared_->jobs.push_back({state, std::move(work)});
    if (!shared_->thread.joinable()) shared_->thread = std::thread([this] { loop(); });
  }
  shared_->changed.notify_one();
  return std::make_unique<Handle>(shared_, std::move(state));
}

int WorkerThread::fileDescriptor() const { return shared_->ready; }

void WorkerThread::deliver() {
  // Drained before the swap: a result added in between leaves the descriptor readable for another
  // round, where the reverse order could lose its signal.
  drain(shared_->ready);
  std::vector<Shared::Result> results;
  {
    std::lock_guard lock(shared_->mutex);
    // Taken out so that the functions run unlocked; they may call `run` or drop a handle, which
    // lock the same mutex.
    results.swap(shared_->results);
  }
  // Handles are reset on this thread only, so a result seen uncancelled here is still wanted.
  for (auto& result : results) {
    if (!result.state->cancelled.load(std::memory_order_acquire) && result.then) result.then();
  }
}

void WorkerThread::loop() {
  Shared& shared = *shared_;
  for (;;) {
    Shared::Job job;
    {
      std::unique_lock lock(shared.mutex);
      shared.changed.wait(lock, [&] { return shared.stopping || !shared.jobs.empty(); });
      if (shared.stopping) return;
      job = std::move(shared.jobs.front());
      shared.jobs.pop_front();
      if (job.state->cancelled) continue;
      // Set in the same locked step as the drain, so a cancel that finds this job running signals
      // after the drain and is not lost.
      shared.running = job.state;
      drain(shared.wake);  // a wake meant for work that has ended
    }
    std::function<void()> then = job.work(Stop(job.state->cancelled, shared.wake));
    job.work = nullptr;  // what the work holds goes with it, here
    {
      std::lock_guard lock(shared.mutex);
      shared.running.reset();
      if (then && !job.state->cancelled) {
        shared.results.push_back({std::move(job.state), std::move(then)});
        signal(shared.ready);
      }
    }
  }
}

}  // namespace ravelstash
