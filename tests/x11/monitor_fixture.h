// MonitorFixture: the clipboard monitor and its history over the real X11 pasteboard.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "capture/clipboard_monitor.h"
#include "capture/history_store.h"
#include "platform/posix/worker_thread.h"
#include "platform/thumbnailer/linux_decoders.h"
#include "settings/settings.h"
#include "support/fake_defaults_store.h"
#include "support/fake_login_items.h"
#include "support/fake_main_queue.h"
#include "x11/pasteboard_fixture.h"

namespace ravelstash::testing {

class MonitorFixture : public PasteboardFixture {
 public:
  // An entry's first list of types and bytes.
  using Entry = std::vector<std::pair<std::string, std::string>>;

 protected:
  void SetUp() override;
  void TearDown() override;

  // Looks at the clipboard as the program does when it reports a change, and waits until the
  // capture and any image decoding have come back.
  void captureNow();
  // Waits until background results come back, and hands them on; false when none come in time.
  bool deliverBackgroundWork(std::chrono::milliseconds timeout);

  // The newest entry's types and bytes, as recorded; empty without one.
  Entry frontEntry() const;

  FakeDefaultsStore defaults;
  FakeLoginItems loginItems;
  Settings settings{defaults, loginItems};
  FakeMainQueue queue;
  LinuxDecoders decoders;
  WorkerThread decoding;
  std::unique_ptr<HistoryStore> store;
  std::unique_ptr<ClipboardMonitor> monitor;
};

}  // namespace ravelstash::testing
