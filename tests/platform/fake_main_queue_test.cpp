// The virtual-time guarantees that logic tests rely on; the behaviour shared with the Qt queue is
// pinned in tests/ui/qt_main_queue_test.cpp for both.
#include "support/fake_main_queue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ravelstash {
namespace {

class FakeMainQueueTest : public ::testing::Test {
 protected:
  // Seconds since the test began, in virtual time.
  double elapsed() { return Seconds(queue_.now() - start_).count(); }

  FakeMainQueue queue_;
  std::chrono::steady_clock::time_point start_ = queue_.now();
  std::vector<std::pair<std::string, double>> runs_;
};

TEST_F(FakeMainQueueTest, RunsWorkInDueOrderAtItsDueTime) {
  // The order of posting decides only between equal times: the two entries for 1 s run as they
  // were posted, while "after 2", posted first of all, hasn't run by 1.9 s.
  auto late = queue_.postAfter(Seconds(2), [&] { runs_.emplace_back("after 2", elapsed()); });
  auto early = queue_.postAfter(Seconds(1), [&] { runs_.emplace_back("after 1", elapsed()); });
  auto tie = queue_.postAfter(Seconds(1), [&] { runs_.emplace_back("after 1, b", elapsed()); });
  auto posted = queue_.post([&] { runs_.emplace_back("posted", elapsed()); });
  auto tick =
      queue_.repeat(Seconds(0.75), Seconds(0), [&] { runs_.emplace_back("tick", elapsed()); });

  queue_.advance(Seconds(1.9));
  EXPECT_EQ(runs_,
            (std::vector<std::pair<std::string, double>>{
                {"posted", 0}, {"tick", 0.75}, {"after 1", 1}, {"after 1, b", 1}, {"tick", 1.5}}));
  EXPECT_DOUBLE_EQ(elapsed(), 1.9);
  // The next work is due at 2 s, 0.1 s away; the tick after the one at 1.5 s comes at 2.25 s.
  EXPECT_DOUBLE_EQ(queue_.nextDueIn()->count(), 0.1);
  EXPECT_EQ(queue_.pendingCount(), 2u);  // "after 2" and the repeat
}

TEST_F(FakeMainQueueTest, NothingRunsBeforeTimeMoves) {
  int runs = 0;
  auto posted = queue_.post([&] { ++runs; });
  auto later = queue_.postAfter(Seconds(0.001), [&] { ++runs; });
  EXPECT_EQ(runs, 0) << "post never runs inline";
  // runPending runs what is due now and leaves time alone, so the work 1 ms ahead waits for
  // advance.
  queue_.runPending();
  EXPECT_EQ(runs, 1);
  queue_.advance(Seconds(0.001));
  EXPECT_EQ(runs, 2);
}

TEST_F(FakeMainQueueTest, WorkScheduledWhileRunningRunsInTheSameAdvanceWhenDue) {
  // Declared outside the lambdas, which assign to them by reference, so the handles outlive the
  // work that fills them.
  CancellationHandle chained, tooLate;
  auto first = queue_.post([&] {
    runs_.emplace_back("first", elapsed());
    chained = queue_.postAfter(Seconds(0.5), [&] {
      runs_.emplace_back("chained", elapsed());
      tooLate = queue_.postAfter(Seconds(1), [&] { runs_.emplace_back("too late", elapsed()); });
    });
  });
  // "chained" is due at 0 + 0.5 s and runs within this advance; "too late" is due at 0.5 + 1 = 1.5
  // s, past its end.
  queue_.advance(Seconds(1));
  EXPECT_EQ(runs_, (std::vector<std::pair<std::string, double>>{{"first", 0}, {"chained", 0.5}}));
  queue_.advance(Seconds(0.5));
  EXPECT_EQ(runs_.back(), (std::pair<std::string, double>{"too late", 1.5}));
}

TEST_F(FakeMainQueueTest, RepeatKeepsExactTimeOverManyTicks) {
  int ticks = 0;
  double lastTick = 0;
  auto tick = queue_.repeat(Seconds(0.1), Seconds(0.02), [&] {
    ++ticks;
    lastTick = elapsed();
  });
  // A thousand steps of 0.01 s make 10 s. Ticks must neither drift nor get lost to rounding, so
  // the hundredth falls at the very end of the last step.
  for (int i = 0; i < 1000; ++i) queue_.advance(Seconds(0.01));
  EXPECT_EQ(ticks, 100);
  EXPECT_NEAR(lastTick, 10.0, 1e-9);
}

TEST_F(FakeMainQueueTest, CancellingFromInsideWorkAndAfterTheQueueIsGone) {
  int ticks = 0;
  CancellationHandle self;
  // The lambda resets the handle of the work that is running, so the queue has to cope with a
  // repeat cancelled during its own tick and must not schedule it again.
  self = queue_.repeat(Seconds(1), Seconds(0), [&] {
    if (++ticks == 3) self.reset();
  });
  queue_.advance(Seconds(10));
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(queue_.pendingCount(), 0u);

  CancellationHandle outliving;
  {
    FakeMainQueue shortLived;
    outliving = shortLived.postAfter(Seconds(1), [] {});
  }
  outliving.reset();  // must not touch the destroyed queue
}

TEST_F(FakeMainQueueTest, EndlessReschedulingFailsInsteadOfHanging) {
  std::function<void()> again;
  std::vector<CancellationHandle> handles;
  // Each run posts itself again for the same moment, so the due work never runs out. The queue has
  // to give up with an exception.
  again = [&] { handles.push_back(queue_.post(again)); };
  handles.push_back(queue_.post(again));
  EXPECT_THROW(queue_.runPending(), std::runtime_error);
}

}  // namespace
}  // namespace ravelstash
