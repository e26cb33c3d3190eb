/*
 * Feeds several pipes from one thread that polls them together and writes to those with room.
 * `write` queues a descriptor with its bytes under the mutex and signals an eventfd, which ends
 * the thread's poll so that it moves the queue into a list of its own. From then on the thread
 * alone touches those jobs and closes each descriptor when its job ends. Destruction sets a flag,
 * signals the same eventfd and joins the thread before closing what was never taken over.
 */
#include "platform/posix/pipe_writers.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/log.h"
#include "platform/posix/poll_deadline.h"

namespace ravelstash {
namespace {

constexpr Logger kLogger{"pasteboard"};

// Large enough that a pipe's buffer is filled in one call.
constexpr std::size_t kChunk = 1 << 20;

struct Job {
  int fd;
  Bytes data;
  std::size_t written = 0;
  PipeWriters::Clock::time_point deadline;
};

}  // namespace

struct PipeWriters::Shared {
  Clock::duration stallTimeout;
  int wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  mutable std::mutex mutex;
  std::vector<Job> incoming;
  std::size_t active = 0;
  bool stopping = false;
  std::thread thread;

  void loop();
};

void PipeWriters::Shared::loop() {
  // A reader that closes early would otherwise end the program with SIGPIPE; blocked here, the
  // write fails with EPIPE instead.
  sigset_t pipeSignal;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);

  std::vector<Job> jobs;
  for (;;) {
    {
      const std::lock_guard lock(mutex);
      // Checked before the queue is taken, so jobs still in `incoming` are left for the destructor
      // to close.
      if (stopping) break;
      for (Job& job : incoming) jobs.push_back(std::move(job));
      incoming.clear();
      active = jobs.size();
    }
    // The eventfd comes first, so the descriptor of `jobs[i]` is at index i + 1.
    std::vector<pollfd> descriptors{{wake, POLLIN, 0}};
    Clock::time_point next = Clock::time_point::max();
    for (const Job& job : jobs) {
      descriptors.push_back({job.fd, POLLOUT, 0});
      next = std::min(next, job.deadline);
    }
    int timeout = -1;
    if (next != Clock::time_point::max()) timeout = pollTimeoutUntil(next);
    // After EINTR the `revents` are still zero, so the round makes no write.
    if (poll(descriptors.data(), descriptors.size(), timeout) < 0 && errno != EINTR) break;
    if (descriptors[0].revents & POLLIN) {
      std::uint64_t count;
      // Reading resets the counter to zero, however many wakes it gathered; left unread, it would
      // keep later polls from waiting.
      [[maybe_unused]] const auto drained = read(wake, &count, sizeof count);
    }
    const Clock::time_point now = Clock::now();
    std::vector<Job> left;
    for (std::size_t i = 0; i < jobs.size(); ++i) {
      Job& job = jobs[i];
      bool done = false;
      if (job.data.empty()) {
        done = true;
      } else if (descriptors[i + 1].revents & (POLLOUT | POLLERR | POLLHUP)) {
        const std::size_t size = std::min(kChunk, job.data.size() - job.written);
        const ssize_t n = ::write(job.fd, job.data.data() + job.written, size);
        if (n > 0) {
          job.written += static_cast<std::size_t>(n);
          // Progress restarts the clock: at the default of 5 seconds, a reader that takes
          // something every 4 is not given up on, however long the whole takes.
          job.deadline = now + stallTimeout;
          done = job.written == job.data.size();
        } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
          done = true;  // the reader closed its end: it wants no more
        }
      } else if (now >= job.deadline) {
        kLogger.info("A program asking for the clipboard stopped reading it; gave up");
        done = true;
      }
      if (done) {
        close(job.fd);
      } else {
        left.push_back(std::move(job));
      }
    }
    jobs = std::move(left);
    const std::lock_guard lock(mutex);
    // Counts jobs queued during the poll too: 2 left here and 1 in `incoming` make 3.
    active = jobs.size() + incoming.size();
  }
  for (Job& job : jobs) close(job.fd);
}

PipeWriters::PipeWriters(Clock::duration stallTimeout) : shared_(std::make_shared<Shared>()) {
  shared_->stallTimeout = stallTimeout;
}

PipeWriters::~PipeWriters() {
  {
    const std::lock_guard lock(shared_->mutex);
    shared_->stopping = true;
  }
  const std::uint64_t one = 1;
  [[maybe_unused]] const auto woken = ::write(shared_->wake, &one, sizeof one);
  if (shared_->thread.joinable()) shared_->thread.join();
  // Safe to read without the mutex only after the join, when the thread no longer touches
  // `incoming`.
  for (Job& job : shared_->incoming) close(job.fd);
  close(shared_->wake);
}

void PipeWriters::write(int fd, Bytes data) {
  // Non-blocking, so that a full pipe waits in poll rather than in write.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  {
    const std::lock_guard lock(shared_->mutex);
    shared_->incoming.push_back({fd, std::move(data), 0, Clock::now() + shared_->stallTimeout});
    ++shared_->active;
    // Started under the mutex, so two first calls at once cannot start two threads.
    if (!shared_->thread.joinable())
      shared_->thread = std::thread([shared = shared_.get()] { shared->loop(); });
  }
  const std::uint64_t one = 1;
  [[maybe_unused]] const auto woken = ::write(shared_->wake, &one, sizeof one);
}

std::size_t PipeWriters::active() const {
  const std::lock_guard lock(shared_->mutex);
  return shared_->active;
}

}  // namespace ravelstash
