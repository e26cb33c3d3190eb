// FakeMainQueue: a main queue on virtual time that tests move forward by hand.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>

#include "platform/main_queue.h"

namespace ravelstash {

class FakeMainQueue : public MainQueue {
 public:
  FakeMainQueue();
  ~FakeMainQueue() override;
  FakeMainQueue(const FakeMainQueue&) = delete;
  FakeMainQueue& operator=(const FakeMainQueue&) = delete;

  // Posted work is due at the current virtual time, after what was scheduled before it.
  CancellationHandle post(std::function<void()> work) override;
  CancellationHandle postAfter(Seconds delay, std::function<void()> work) override;
  // Fires exactly at each multiple of the interval (never late: the tolerance is unused).
  CancellationHandle repeat(Seconds interval, Seconds tolerance,
                            std::function<void()> tick) override;
  std::chrono::steady_clock::time_point now() override;

  // Moves virtual time forward by `by`, running all work due on the way in the order of its
  // due time and, at one time, of its scheduling; now() reads each work's due time while it
  // runs. Work scheduled meanwhile runs in the same call when it comes due within it. Throws
  // std::runtime_error when work keeps scheduling work without end.
  void advance(Seconds by);

  // Runs what is due now, including work posted by it.
  void runPending() { advance(Seconds(0)); }

  // Scheduled work not yet run or cancelled; a repeat counts once.
  std::size_t pendingCount() const;

  // How far ahead the next scheduled work is due, if any.
  std::optional<Seconds> nextDueIn() const;

 private:
  struct State;
  class Handle;
  CancellationHandle schedule(Seconds delay, Seconds interval, std::function<void()> work);

  std::shared_ptr<State> state_;
};

}  // namespace ravelstash
