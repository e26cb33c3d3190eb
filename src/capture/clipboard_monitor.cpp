#include "capture/clipboard_monitor.h"

#include <algorithm>
#include <limits>
#include <string>

#include "capture/capture_job.h"
#include "capture/history_store.h"
#include "platform/log.h"
#include "platform/pasteboard.h"
#include "settings/settings.h"

namespace ravelstash {
namespace {

constexpr Logger kLog("monitor");

// Only where the clipboard cannot report its changes: often enough that a copy is in the history
// before the user reaches for the shortcut, rarely enough to cost nothing.
constexpr Seconds kPollInterval{0.5};
constexpr Seconds kPollTolerance{0.2};

constexpr std::int64_t kMebibyte = 1 << 20;

}  // namespace

ClipboardMonitor::ClipboardMonitor(Pasteboard& pasteboard, HistoryStore& store, Settings& settings,
                                   MainQueue& queue, const ContentDecoders& decoders,
                                   BackgroundQueue& decoding)
    : pasteboard_(pasteboard),
      store_(store),
      settings_(settings),
      queue_(queue),
      decoders_(decoders),
      decoding_(decoding),
      lastChangeCount_(pasteboard.changeCount()),
      decodings_(queue),
      handovers_(queue) {}

void ClipboardMonitor::start() {
  if (started_) return;
  started_ = true;
  // The report may come from inside another call on the clipboard (the paste service's write):
  // the look waits for the event loop, by when that caller has done its part.
  changes_ = pasteboard_.observeChanges([this] {
    if (pendingCheck_) return;
    pendingCheck_ = queue_.post([this] {
      auto self = std::move(pendingCheck_);  // ends its own handle once it has run
      checkForChanges();
    });
  });
  if (!changes_)
    timer_ = queue_.repeat(kPollInterval, kPollTolerance, [this] { checkForChanges(); });
  settings_.keepClipboardContent.publisher()
      .removeDuplicates()
      .sink([this](bool enabled) { offerToKeep(enabled); })
      .store(cancellables_);
}

void ClipboardMonitor::offerToKeep(bool enabled) {
  if (!enabled) {
    keepOffer_.reset();  // the platform refuses what is still waiting
    keepRequests_.clear();
    handovers_.clear();
    return;
  }
  if (keepOffer_) return;
  keepOffer_ = pasteboard_.offerToKeepContent(
      [this](std::int64_t changeCount, std::function<void(bool)> answer) {
        // Asked from inside the clipboard's event handling; taken up once that is done.
        handovers_.post([this, changeCount, answer = std::move(answer)] {
          checkForChanges();  // the look at that copy may still be waiting
          keepRequests_.push_back({changeCount, answer});
          answerKeepRequests();
        });
      });
}

void ClipboardMonitor::checkForChanges() {
  const std::int64_t count = pasteboard_.changeCount();
  if (count == lastChangeCount_) return;
  lastChangeCount_ = count;
  capture_.reset();      // its content is no longer the clipboard's
  answerKeepRequests();  // those for earlier content can no longer be kept
  if (count == ignoredChangeCount) return;
  if (pasteboard_.ownerLeftAt(count)) {
    // Nothing to read; the content that went is the newest entry's if it was recorded.
    if (keepContentOf(count - 1)) kLog.info("Kept the clipboard content of a program that quit");
    return;
  }

  const std::int64_t maxBytes = budget(settings_.maxItemSizeMB);
  capture_ = pasteboard_.readInBackground(captureJob(
      maxBytes, decoders_, [this](CaptureOutcome outcome, std::optional<ClipboardItem> item) {
        finishCapture(outcome, std::move(item));
      }));
}

void ClipboardMonitor::writeBack(const ClipboardItem::Representations& items) {
  checkForChanges();
  pasteboard_.clearContents();
  pasteboard_.writeObjects(items);
  ignoredChangeCount = pasteboard_.changeCount();
  if (contentChanged) contentChanged(items);
}

bool ClipboardMonitor::keepContentOf(std::int64_t changeCount) {
  if (!settings_.keepClipboardContent || changeCount != capturedChangeCount_ || !capturedId_) {
    return false;
  }
  const auto& entries = store_.items.get();
  if (entries.empty() || entries.front().id() != *capturedId_) return false;
  writeBack(entries.front().representations());
  return true;
}

void ClipboardMonitor::answerKeepRequests() {
  auto requests = std::move(keepRequests_);
  keepRequests_.clear();
  for (KeepRequest& request : requests) {
    const std::int64_t change = request.changeCount;
    if (change > lastChangeCount_ || (change == lastChangeCount_ && capture_)) {
      keepRequests_.push_back(std::move(request));  // still being read
      continue;
    }
    bool kept = false;
    if (change == lastChangeCount_) {
      kept = change == ignoredChangeCount || keepContentOf(change);
    }
    if (kept) kLog.info("Kept the clipboard content a quitting program handed over");
    request.answer(kept);
  }
}

void ClipboardMonitor::finishCapture(CaptureOutcome outcome, std::optional<ClipboardItem> item) {
  capture_.reset();
  settleCapture(outcome, std::move(item));
  answerKeepRequests();
}

void ClipboardMonitor::settleCapture(CaptureOutcome outcome, std::optional<ClipboardItem> item) {
  switch (outcome) {
    case CaptureOutcome::marked:
      kLog.debug("Skipping transient/concealed clipboard contents");
      return;
    case CaptureOutcome::nothingKept:
      kLog.debug("Skipping clipboard contents (empty or over size limit)");
      return;
    case CaptureOutcome::superseded:
      return;
    case CaptureOutcome::captured:
      break;
  }
  const std::int64_t bytes = item->byteCount();
  if (item->awaitsDecoding()) {
    // The same image copied again: its thumbnail is already made.
    const auto& entries = store_.items.get();
    const auto same = std::find_if(entries.begin(), entries.end(), [&](const ClipboardItem& entry) {
      return entry.contentHash() == item->contentHash() && !entry.awaitsDecoding();
    });
    if (same != entries.end()) {
      item = item->withKind(same->kind());
    } else {
      decodeImages(*item);
    }
  }
  capturedChangeCount_ = lastChangeCount_;
  capturedId_ = item->id();
  if (contentChanged) contentChanged(item->representations());
  store_.add(std::move(*item));
  kLog.debug("Captured clipboard item, " + std::to_string(bytes) + " bytes");
}

void ClipboardMonitor::decodeImages(const ClipboardItem& item) {
  decodings_.postInBackground(decoding_, [this, item, decoders = decoders_] {
    ClipboardItem decoded =
        item.withKind(ClipboardItem::detectKind(item.representations(), decoders));
    return [this, decoded = std::move(decoded)] {
      const bool image = std::holds_alternative<ClipboardItem::Kind::Image>(decoded.kind().value);
      store_.replace(decoded);
      kLog.debug(image ? "Image thumbnail ready"
                       : "Image undecodable; classified by its other types");
    };
  });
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
