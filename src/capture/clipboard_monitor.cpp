#include "capture/clipboard_monitor.h"

#include <algorithm>
#include <limits>
#include <string>

#include "capture/history_store.h"
#include "capture/pasteboard_types.h"
#include "platform/log.h"
#include "platform/pasteboard.h"
#include "settings/settings.h"

namespace ravelstash {
namespace {

constexpr Logger kLog("monitor");

// Often enough that a copy is in the history before the user reaches for the shortcut, rarely
// enough to cost nothing: a tick without a change is one counter read.
constexpr Seconds kPollInterval{0.5};
constexpr Seconds kPollTolerance{0.2};

constexpr std::int64_t kMebibyte = 1 << 20;

bool isMarked(const std::vector<std::string>& types) {
  return std::any_of(types.begin(), types.end(), [](const std::string& type) {
    return std::find(pasteboard_types::kIgnoredMarkers.begin(),
                     pasteboard_types::kIgnoredMarkers.end(),
                     type) != pasteboard_types::kIgnoredMarkers.end();
  });
}

}  // namespace

ClipboardMonitor::ClipboardMonitor(Pasteboard& pasteboard, HistoryStore& store, Settings& settings,
                                   MainQueue& queue, const ContentDecoders& decoders)
    : pasteboard_(pasteboard),
      store_(store),
      settings_(settings),
      queue_(queue),
      decoders_(decoders),
      lastChangeCount_(pasteboard.changeCount()) {}

void ClipboardMonitor::start() {
  if (timer_) return;
  timer_ = queue_.repeat(kPollInterval, kPollTolerance, [this] { checkForChanges(); });
}

void ClipboardMonitor::checkForChanges() {
  const std::int64_t count = pasteboard_.changeCount();
  if (count == lastChangeCount_) return;
  lastChangeCount_ = count;
  if (count == ignoredChangeCount) return;

  if (isMarked(pasteboard_.types())) {
    kLog.debug("Skipping transient/concealed clipboard contents");
    return;
  }
  auto item = ClipboardItem::capture(pasteboard_, budget(settings_.maxItemSizeMB), decoders_);
  if (!item) {
    kLog.debug("Skipping clipboard contents (empty or over size limit)");
    return;
  }
  const std::int64_t bytes = item->byteCount();
  store_.add(std::move(*item));
  kLog.debug("Captured clipboard item, " + std::to_string(bytes) + " bytes");
}

std::int64_t ClipboardMonitor::budget(std::int64_t maxItemSizeMB) {
  std::int64_t bytes;
  if (__builtin_mul_overflow(maxItemSizeMB, kMebibyte, &bytes)) {
    return maxItemSizeMB > 0 ? std::numeric_limits<std::int64_t>::max()
                             : std::numeric_limits<std::int64_t>::min();
  }
  return bytes;
}

}  // namespace ravelstash
