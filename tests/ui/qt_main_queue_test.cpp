// One suite for both main queues, so the fake the logic tests use cannot drift from the Qt one.
#include "ui/qt_main_queue.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

#include <string>
#include <vector>

#include "support/fake_main_queue.h"

namespace ravelstash {
namespace {

// Far beyond what any case needs, so that only a fault, never a slow machine, reaches it.
constexpr int kBoundMs = 20'000;

// Runs the real queue on Qt's event loop, so its cases take real time.
struct QtQueue {
  QtMainQueue queue;

  bool runUntil(const std::function<bool()>& done) {
    // Wakes the loop now and then, so a wait for events that never come cannot block.
    QTimer wake;
    wake.start(10);
    const QDeadlineTimer deadline(kBoundMs);
    // done() is asked before each wait, so a condition already met returns without handling an
    // event.
    while (!done() && !deadline.hasExpired()) {
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    // Asked again, so running out of time gives false and a condition met in the last turn gives
    // true.
    return done();
  }
};

struct FakeQueue {
  FakeMainQueue queue;

  bool runUntil(const std::function<bool()>& done) {
    // Time moves only by these 1 ms steps: a 20 ms delay takes about 20 turns, and the bound is
    // 20,000 turns.
    for (int ms = 0; ms < kBoundMs && !done(); ++ms) queue.advance(Seconds(0.001));
    return done();
  }
};

template <typename Driver>
class MainQueueContract : public ::testing::Test {
 protected:
  MainQueue& queue() { return driver_.queue; }

  // Runs until a marker posted after `delay` has run: whatever was due before it has run too.
  void runPast(Seconds delay) {
    bool reached = false;
    // The handle is kept until the marker has run: dropping it would cancel the marker.
    auto marker = queue().postAfter(delay, [&] { reached = true; });
    ASSERT_TRUE(driver_.runUntil([&] { return reached; }));
  }

  Driver driver_;
  std::vector<std::string> runs_;
};

using Drivers = ::testing::Types<FakeQueue, QtQueue>;
class DriverNames {
 public:
  template <typename T>
  static std::string GetName(int) {
    return std::is_same_v<T, QtQueue> ? "Qt" : "Fake";
  }
};
TYPED_TEST_SUITE(MainQueueContract, Drivers, DriverNames);

TYPED_TEST(MainQueueContract, PostsRunLaterInPostingOrder) {
  // Lives outside the closure that fills it, since a handle local to that closure would cancel the
  // inner post when it returned.
  CancellationHandle nested;
  std::vector<CancellationHandle> handles;
  handles.push_back(this->queue().post([&] {
    this->runs_.push_back("a");
    nested = this->queue().post([&] { this->runs_.push_back("posted by a"); });
  }));
  handles.push_back(this->queue().post([&] { this->runs_.push_back("b"); }));
  handles.push_back(this->queue().post([&] { this->runs_.push_back("c"); }));
  EXPECT_TRUE(this->runs_.empty()) << "post ran its work inline";

  // "b" and "c" are already queued when "a" runs, so what "a" posts comes fourth.
  ASSERT_TRUE(this->driver_.runUntil([&] { return this->runs_.size() == 4; }));
  EXPECT_EQ(this->runs_, (std::vector<std::string>{"a", "b", "c", "posted by a"}));
}

TYPED_TEST(MainQueueContract, DroppingTheHandleCancels) {
  auto posted = this->queue().post([&] { this->runs_.push_back("post"); });
  auto delayed = this->queue().postAfter(Seconds(0.01), [&] { this->runs_.push_back("after"); });
  auto repeating =
      this->queue().repeat(Seconds(0.01), Seconds(0.005), [&] { this->runs_.push_back("tick"); });
  posted.reset();
  delayed.reset();
  repeating.reset();
  // 50 ms is well past the 10 ms delays, so anything still scheduled would have left its mark in
  // runs_.
  this->runPast(Seconds(0.05));
  EXPECT_TRUE(this->runs_.empty());
}

TYPED_TEST(MainQueueContract, PostAfterRunsOnceNoEarlierThanItsDelay) {
  // Read from the queue's own clock, so the fake is measured in its own time and Qt in real time.
  const auto start = this->queue().now();
  std::vector<Seconds> firedAfter;
  auto delayed = this->queue().postAfter(
      Seconds(0.02), [&] { firedAfter.push_back(this->queue().now() - start); });
  // Five times the delay, to give a wrong second run time to show in the size.
  this->runPast(Seconds(0.1));
  ASSERT_EQ(firedAfter.size(), 1u);
  EXPECT_GE(firedAfter[0].count(), 0.02);
  delayed.reset();  // after it ran: harmless
}

TYPED_TEST(MainQueueContract, RepeatTicksUntilCancelledFromOutsideOrFromItsOwnTick) {
  int outside = 0;
  auto fromOutside = this->queue().repeat(Seconds(0.01), Seconds(0.005), [&] { ++outside; });
  int inside = 0;
  CancellationHandle fromInside;
  fromInside = this->queue().repeat(Seconds(0.01), Seconds(0.005), [&] {
    if (++inside == 3) fromInside.reset();
  });

  // Asking for exactly 3 inside means that a tick after its own reset makes the wait fail.
  ASSERT_TRUE(this->driver_.runUntil([&] { return outside >= 4 && inside == 3; }));
  fromOutside.reset();
  const int ticksWhenCancelled = outside;
  this->runPast(Seconds(0.05));
  EXPECT_EQ(outside, ticksWhenCancelled);
  EXPECT_EQ(inside, 3);
}

TYPED_TEST(MainQueueContract, PostedWorkMayDropItsOwnHandle) {
  bool ran = false;
  CancellationHandle self;
  self = this->queue().post([&] {
    // The write to ran below goes through the closure's capture after its handle is gone, so the
    // queue must keep a running closure alive until it returns.
    self.reset();
    ran = true;
  });
  EXPECT_TRUE(this->driver_.runUntil([&] { return ran; }));
}

}  // namespace
}  // namespace ravelstash
