#include "x11/monitor_fixture.h"

namespace ravelstash::testing {

void MonitorFixture::SetUp() {
  PasteboardFixture::SetUp();
  store = std::make_unique<HistoryStore>(settings);
  monitor =
      std::make_unique<ClipboardMonitor>(*pasteboard, *store, settings, queue, decoders.all());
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
