// MainQueue: deferred work and timers on the one thread that runs the program.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace ravelstash {

using Seconds = std::chrono::duration<double>;

// Cancels what it was returned for when reset or destroyed: deferred work never outlives its
// owner.
class Cancellation {
 public:
  virtual ~Cancellation() = default;
};
using CancellationHandle = std::unique_ptr<Cancellation>;

// A handle that empties `callback` when it goes: an observation that ends with its handle.
// `callback` must outlive the handle.
inline CancellationHandle clearingOnCancel(std::function<void()>& callback) {
  class Clearing : public Cancellation {
   public:
    explicit Clearing(std::function<void()>& callback) : callback_(callback) {}
    ~Clearing() override { callback_ = nullptr; }

   private:
    std::function<void()>& callback_;
  };
  return std::make_unique<Clearing>(callback);
}

class MainQueue {
 public:
  virtual ~MainQueue() = default;

  // Runs `work` on a later turn of the event loop, after what is already queued.
  [[nodiscard]] virtual CancellationHandle post(std::function<void()> work) = 0;

  // Runs `work` once, no earlier than `delay` from now.
  [[nodiscard]] virtual CancellationHandle postAfter(Seconds delay, std::function<void()> work) = 0;

  // Runs `tick` every `interval` until cancelled; a firing may come up to `tolerance` late.
  [[nodiscard]] virtual CancellationHandle repeat(Seconds interval, Seconds tolerance,
                                                  std::function<void()> tick) = 0;

  // Monotonic time, for deadlines.
  virtual std::chrono::steady_clock::time_point now() = 0;
};

}  // namespace ravelstash
