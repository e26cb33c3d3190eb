// ClipboardMonitor: records each new content of the clipboard in the history, reading it in the
// background when the clipboard says it changed.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "capture/capture_job.h"
#include "capture/clipboard_item.h"
#include "platform/background_queue.h"
#include "platform/deferred_work.h"
#include "platform/main_queue.h"
#include "settings/observable.h"

namespace ravelstash {

class HistoryStore;
class Pasteboard;
class Settings;

class ClipboardMonitor {
 public:
  // Content already on the clipboard now counts as seen. Images are decoded on `decoding`.
  ClipboardMonitor(Pasteboard& pasteboard, HistoryStore& store, Settings& settings,
                   MainQueue& queue, const ContentDecoders& decoders, BackgroundQueue& decoding);

  // Starts watching: a look at each change the clipboard reports, or, where it reports none,
  // every half second. A second call does nothing.
  void start();

  // Looks at the clipboard once, now: a new content starts its capture, which ends the one in
  // progress. The entry lands a moment later; an image's thumbnail after it.
  void checkForChanges();

  // A capture, an image decoding or a handover has not come back yet.
  bool isBusy() const {
    return capture_ != nullptr || !decodings_.empty() || !handovers_.empty() ||
           !keepRequests_.empty();
  }

  // The byte budget for a size limit in mebibytes, saturating instead of overflowing.
  static std::int64_t budget(std::int64_t maxItemSizeMB);

  Pasteboard& pasteboard() { return pasteboard_; }
  // What captures are classified with: an entry's plain text is read with the same.
  const ContentDecoders& decoders() const { return decoders_; }

  // Puts `items` on the clipboard as the program's own write, which is not recorded: a look
  // that was due first records what the clipboard had before.
  void writeBack(const ClipboardItem::Representations& items);

  // The change count of the program's own last write; -1 matches no change.
  std::int64_t ignoredChangeCount = -1;

  // Called with what the clipboard holds after each copy recorded and each write of ours.
  std::function<void(const ClipboardItem::Representations&)> contentChanged;

 private:
  struct KeepRequest {
    std::int64_t changeCount;
    std::function<void(bool kept)> answer;
  };
  void finishCapture(CaptureOutcome outcome, std::optional<ClipboardItem> item);
  void settleCapture(CaptureOutcome outcome, std::optional<ClipboardItem> item);
  void decodeImages(const ClipboardItem& item);
  void offerToKeep(bool enabled);
  // Serves the newest entry again if it is the content of change `changeCount`; whether it did.
  bool keepContentOf(std::int64_t changeCount);
  // Answers the handovers whose content is settled: kept, or never to be.
  void answerKeepRequests();

  Pasteboard& pasteboard_;
  HistoryStore& store_;
  Settings& settings_;
  MainQueue& queue_;
  ContentDecoders decoders_;
  BackgroundQueue& decoding_;
  std::int64_t lastChangeCount_;
  bool started_ = false;
  CancellationHandle changes_;  // the clipboard's reports of changes
  CancellationHandle timer_;    // where it makes none
  CancellationHandle capture_;  // the capture in progress
  // The change the newest entry was captured from, while it is the newest.
  std::int64_t capturedChangeCount_ = -1;
  std::optional<Uuid> capturedId_;
  CancellationHandle keepOffer_;  // while programs that quit may hand their content over
  std::vector<KeepRequest> keepRequests_;
  Cancellables cancellables_;
  // Last: their work runs on this monitor and is dropped before the rest goes.
  DeferredWork decodings_;
  DeferredWork handovers_;           // handovers asked for, taken up from the event loop
  CancellationHandle pendingCheck_;  // the look a report of a change asked for
};

}  // namespace ravelstash
