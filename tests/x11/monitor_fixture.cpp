#include "x11/monitor_fixture.h"

#include <poll.h>

namespace ravelstash::testing {

void MonitorFixture::SetUp() {
  PasteboardFixture::SetUp();
  store = std::make_unique<HistoryStore>(settings);
  monitor = std::make_unique<ClipboardMonitor>(*pasteboard, *store, settings, queue, decoders.all(),
                                               decoding);
}

void MonitorFixture::captureNow() {
  monitor->checkForChanges();
  const auto deadline = Clock::now() + kGenerous;
  while (monitor->isBusy() && Clock::now() < deadline) {
    deliverBackgroundWork(std::chrono::duration_cast<std::chrono::milliseconds>(kGenerous));
  }
}

bool MonitorFixture::deliverBackgroundWork(std::chrono::milliseconds timeout) {
  pollfd descriptors[] = {{pasteboard->captureDescriptor(), POLLIN, 0},
                          {decoding.fileDescriptor(), POLLIN, 0},
                          {pasteboard->fileDescriptor(), POLLIN, 0}};
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    pasteboard->processEvents();  // our own entry is served from here
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    if (::poll(descriptors, 3, static_cast<int>(left.count())) <= 0) continue;
    if ((descriptors[0].revents | descriptors[1].revents) & POLLIN) {
      pasteboard->deliverCaptures();
      decoding.deliver();
      return true;
    }
  }
}

void MonitorFixture::TearDown() {
  monitor.reset();
  store.reset();
  PasteboardFixture::TearDown();
}

MonitorFixture::Entry MonitorFixture::frontEntry() const {
  Entry result;
  if (store->items.get().empty()) return result;
  for (const auto& r : store->items.get()[0].representations().at(0)) {
    result.emplace_back(r.type, std::string(r.data.view()));
  }
  return result;
}

}  // namespace ravelstash::testing
