// ClipboardMonitor: polls the clipboard and records each new content in the history.
#pragma once

#include <cstdint>

#include "capture/clipboard_item.h"
#include "platform/main_queue.h"

namespace ravelstash {

class HistoryStore;
class Pasteboard;
class Settings;

class ClipboardMonitor {
 public:
  // Content already on the clipboard now counts as seen.
  ClipboardMonitor(Pasteboard& pasteboard, HistoryStore& store, Settings& settings,
                   MainQueue& queue, const ContentDecoders& decoders);

  // Starts polling every half second; a second call does nothing.
  void start();

  // Looks at the clipboard once, now, and records a new content.
  void checkForChanges();

  // The byte budget for a size limit in mebibytes, saturating instead of overflowing.
  static std::int64_t budget(std::int64_t maxItemSizeMB);

  Pasteboard& pasteboard() { return pasteboard_; }

  // The change count of the program's own last write, set by the paste service; -1 matches
  // no change.
  std::int64_t ignoredChangeCount = -1;

 private:
  Pasteboard& pasteboard_;
  HistoryStore& store_;
  Settings& settings_;
  MainQueue& queue_;
  ContentDecoders decoders_;
  std::int64_t lastChangeCount_;
  CancellationHandle timer_;
};

}  // namespace ravelstash
