#include "support/fake_main_queue.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <utility>

namespace ravelstash {
namespace {

using Clock = std::chrono::steady_clock;

// Work that reschedules itself at the current time would otherwise hang the test.
constexpr std::size_t kMaxRunsPerAdvance = 1'000'000;

// As on the real queue: a zero interval would fire without end.
constexpr Clock::duration kMinimumInterval = std::chrono::milliseconds(1);

Clock::duration toDuration(Seconds seconds) {
  if (!(seconds.count() > 0)) return Clock::duration::zero();  // also NaN
  return std::chrono::round<Clock::duration>(seconds);
}

}  // namespace

struct FakeMainQueue::State {
  struct Entry {
    Clock::time_point due;
    std::uint64_t order;
    Clock::duration interval;  // zero: runs once
    std::shared_ptr<std::function<void()>> work;
  };

  // An arbitrary start, away from the clock's epoch.
  Clock::time_point now = Clock::time_point() + std::chrono::hours(1);
  std::uint64_t nextOrder = 0;
  std::uint64_t nextId = 0;
  std::map<std::uint64_t, Entry> entries;
};

// Outlives the queue safely: it only reaches the state while the queue has it.
class FakeMainQueue::Handle : public Cancellation {
 public:
  Handle(std::weak_ptr<State> state, std::uint64_t id) : state_(std::move(state)), id_(id) {}
  ~Handle() override {
    if (auto state = state_.lock()) state->entries.erase(id_);
  }

 private:
  std::weak_ptr<State> state_;
  std::uint64_t id_;
};

FakeMainQueue::FakeMainQueue() : state_(std::make_shared<State>()) {}

FakeMainQueue::~FakeMainQueue() = default;

CancellationHandle FakeMainQueue::post(std::function<void()> work) {
  return schedule(Seconds(0), Seconds(0), std::move(work));
}

CancellationHandle FakeMainQueue::postAfter(Seconds delay, std::function<void()> work) {
  return schedule(delay, Seconds(0), std::move(work));
}

CancellationHandle FakeMainQueue::repeat(Seconds interval, Seconds /*tolerance*/,
                                         std::function<void()> tick) {
  const Seconds first = std::max<Seconds>(interval, kMinimumInterval);
  return schedule(first, first, std::move(tick));
}

CancellationHandle FakeMainQueue::schedule(Seconds delay, Seconds interval,
                                           std::function<void()> work) {
  const std::uint64_t id = state_->nextId++;
  state_->entries.emplace(
      id, State::Entry{state_->now + toDuration(delay), state_->nextOrder++, toDuration(interval),
                       std::make_shared<std::function<void()>>(std::move(work))});
  return std::make_unique<Handle>(state_, id);
}

std::chrono::steady_clock::time_point FakeMainQueue::now() { return state_->now; }

void FakeMainQueue::advance(Seconds by) {
  // Keeps the state alive should the work destroy this queue.
  const std::shared_ptr<State> state = state_;
  const Clock::time_point target = state->now + toDuration(by);
  for (std::size_t runs = 0;; ++runs) {
    auto next = state->entries.end();
    for (auto it = state->entries.begin(); it != state->entries.end(); ++it) {
      const auto& entry = it->second;
      if (entry.due > target) continue;
      if (next == state->entries.end() || entry.due < next->second.due ||
          (entry.due == next->second.due && entry.order < next->second.order)) {
        next = it;
      }
    }
    if (next == state->entries.end()) break;
    if (runs == kMaxRunsPerAdvance) {
      throw std::runtime_error("FakeMainQueue: work keeps scheduling more work");
    }
    state->now = std::max(state->now, next->second.due);
    // Held here: the work may cancel itself, and with it its entry, while it runs.
    const auto work = next->second.work;
    if (next->second.interval > Clock::duration::zero()) {
      next->second.due += next->second.interval;
      next->second.order = state->nextOrder++;
    } else {
      state->entries.erase(next);
    }
    (*work)();
  }
  state->now = target;
}

std::size_t FakeMainQueue::pendingCount() const { return state_->entries.size(); }

std::optional<Seconds> FakeMainQueue::nextDueIn() const {
  std::optional<Clock::time_point> earliest;
  for (const auto& [id, entry] : state_->entries) {
    if (!earliest || entry.due < *earliest) earliest = entry.due;
  }
  if (!earliest) return std::nullopt;
  return std::chrono::duration_cast<Seconds>(*earliest - state_->now);
}

}  // namespace ravelstash
