/*
 * Pins down the order in which an assignment to a published property reaches its listeners, what
 * the publisher operators let through, and how long a subscription lasts. Subscriptions live as
 * long as their handles, so the tests keep each handle in a variable or a set while they expect
 * deliveries.
 */
#include "settings/observable.h"

#include <gtest/gtest.h>

#include <string>

namespace ravelstash {
namespace {

struct Model : ObservableObject {
  std::vector<std::string> events;
  // The hook reads `value` from within its own initialiser, which works because it runs on
  // assignment, when the property is already built.
  Published<int> value{*this, 1, [this](const int& v) {
                         events.push_back("after-store " + std::to_string(v) + " reads " +
                                          std::to_string(value.get()));
                       }};
};

TEST(Observable, AssignmentSignalsDeliversStoresThenRunsTheHook) {
  Model model;
  Cancellables set;
  model
      .onWillChange(
          [&] { model.events.push_back("will-change reads " + std::to_string(model.value.get())); })
      .store(set);
  model.value.publisher()
      .dropFirst()
      .sink([&](int v) {
        model.events.push_back("deliver " + std::to_string(v) + " reads " +
                               std::to_string(model.value.get()));
      })
      .store(set);
  model.value = 2;
  // Going from 1 to 2, the will-change signal and the delivery both still read 1; the hook is the
  // first to read 2.
  EXPECT_EQ(model.events, (std::vector<std::string>{"will-change reads 1", "deliver 2 reads 1",
                                                    "after-store 2 reads 2"}));
}

TEST(Observable, PublisherOperators) {
  struct Case {
    const char* name;
    std::function<Publisher<int>(Publisher<int>)> chain;
    std::vector<int> delivered;
  };
  // The property starts at 1 and is then assigned 1, 1, 2, 2, 1.
  const std::vector<Case> cases = {
      {"plain: current value, then every assignment, equal ones too",
       [](Publisher<int> p) { return p; },
       {1, 1, 1, 2, 2, 1}},
      {"dropFirst skips the current value",
       [](Publisher<int> p) { return p.dropFirst(); },
       {1, 1, 2, 2, 1}},
      {"removeDuplicates", [](Publisher<int> p) { return p.removeDuplicates(); }, {1, 2, 1}},
      {"dropFirst then removeDuplicates lets the first assignment through",
       [](Publisher<int> p) { return p.dropFirst().removeDuplicates(); },
       {1, 2, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Model model;
    std::vector<int> delivered;
    Cancellable subscription =
        c.chain(model.value.publisher()).sink([&](int v) { delivered.push_back(v); });
    // After dropFirst, removeDuplicates sees 1, 1, 2, 2, 1 and has nothing to compare the first 1
    // with, so it passes.
    for (int v : {1, 1, 2, 2, 1}) model.value = v;
    EXPECT_EQ(delivered, c.delivered);
  }
}

TEST(Observable, DroppingTheHandleEndsTheSubscription) {
  Model model;
  int deliveries = 0;
  {
    Cancellables set;
    model.value.publisher().dropFirst().sink([&](int) { ++deliveries; }).store(set);
    model.value = 5;
  }
  model.value = 6;
  EXPECT_EQ(deliveries, 1);
}

TEST(Observable, SubscriberMayCancelAnotherDuringDelivery) {
  Model model;
  int secondCalls = 0;
  // Declared first so that the other callback can capture it, but subscribed second, so the
  // cancellation comes before its own turn in the same delivery.
  Cancellable second;
  Cancellable first = model.value.publisher().dropFirst().sink([&](int) { second.cancel(); });
  second = model.value.publisher().dropFirst().sink([&](int) { ++secondCalls; });
  model.value = 3;
  EXPECT_EQ(secondCalls, 0);
}

TEST(Observable, HandleOutlivingThePropertyIsHarmless) {
  Cancellable handle;
  {
    Model model;
    handle = model.value.publisher().sink([](int) {});
  }
  // The property is already destroyed, so cancelling must cope with having nothing left to detach
  // from.
  handle.cancel();
}

}  // namespace
}  // namespace ravelstash
