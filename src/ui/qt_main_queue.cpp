#include "ui/qt_main_queue.h"

#include <QMetaObject>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>

namespace ravelstash {
namespace {

// Owns the Qt object that carries the work: deleting it drops a queued call (Qt removes the
// events posted to a deleted object) or stops a timer. Qt allows this from inside the work.
class QtCancellation : public Cancellation {
 public:
  explicit QtCancellation(std::unique_ptr<QObject> carrier) : carrier_(std::move(carrier)) {}

 private:
  std::unique_ptr<QObject> carrier_;
};

// Qt's coarse timers may fire this share of the interval early or late.
constexpr double kCoarseSlack = 0.05;

// QTimer counts whole milliseconds in an int.
int milliseconds(double value) {
  if (!(value > 0)) return 0;  // also NaN
  if (value >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  return static_cast<int>(value);
}

CancellationHandle startTimer(int interval, bool singleShot, Qt::TimerType type,
                              std::function<void()> work) {
  auto timer = std::make_unique<QTimer>();
  timer->setSingleShot(singleShot);
  timer->setTimerType(type);
  QObject::connect(timer.get(), &QTimer::timeout, timer.get(), std::move(work));
  timer->start(interval);
  return std::make_unique<QtCancellation>(std::move(timer));
}

}  // namespace

CancellationHandle QtMainQueue::post(std::function<void()> work) {
  auto carrier = std::make_unique<QObject>();
  QMetaObject::invokeMethod(carrier.get(), std::move(work), Qt::QueuedConnection);
  return std::make_unique<QtCancellation>(std::move(carrier));
}

CancellationHandle QtMainQueue::postAfter(Seconds delay, std::function<void()> work) {
  // Rounded to microseconds first, so that 0.29 s is 290 ms and not 291.
  const double ms = std::ceil(std::round(delay.count() * 1e6) / 1e3);
  return startTimer(milliseconds(ms), true, Qt::PreciseTimer, std::move(work));
}

CancellationHandle QtMainQueue::repeat(Seconds interval, Seconds tolerance,
                                       std::function<void()> tick) {
  // At least a millisecond: a zero-interval timer would spin the event loop.
  const int ms = std::max(1, milliseconds(std::round(interval.count() * 1000)));
  const Qt::TimerType type =
      tolerance.count() >= interval.count() * kCoarseSlack ? Qt::CoarseTimer : Qt::PreciseTimer;
  return startTimer(ms, false, type, std::move(tick));
}

std::chrono::steady_clock::time_point QtMainQueue::now() {
  return std::chrono::steady_clock::now();
}

}  // namespace ravelstash
