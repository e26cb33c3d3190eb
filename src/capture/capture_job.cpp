/*
 * Splits a clipboard read in two: the job reads and classifies the content, and the function it
 * returns only passes the ready outcome to `finish`.
 */
#include "capture/capture_job.h"

#include <algorithm>
#include <string>
#include <vector>

#include "capture/pasteboard_types.h"

namespace ravelstash {
namespace {

bool isMarked(const std::vector<std::string>& types) {
  return std::any_of(types.begin(), types.end(), [](const std::string& type) {
    return std::find(pasteboard_types::kIgnoredMarkers.begin(),
                     pasteboard_types::kIgnoredMarkers.end(),
                     type) != pasteboard_types::kIgnoredMarkers.end();
  });
}

}  // namespace

Pasteboard::CaptureJob captureJob(std::int64_t maxBytes, const ContentDecoders& decoders,
                                  CaptureFinish finish) {
  return [maxBytes, decoders, finish = std::move(finish)](PasteboardContent& content) {
    std::function<void()> then;
    // Must precede the capture: it looks at type names alone, so marked data is never requested.
    if (isMarked(content.types())) {
      then = [finish] { finish(CaptureOutcome::marked, std::nullopt); };
    } else if (auto item = ClipboardItem::capture(content, maxBytes, decoders,
                                                  ClipboardItem::ImageDecoding::later)) {
      then = [finish, item = std::move(*item)] { finish(CaptureOutcome::captured, item); };
    } else {
      // An absent item has two causes, told apart only after the read: content still current held
      // nothing to keep, otherwise a newer change cut in.
      const CaptureOutcome outcome =
          content.isCurrent() ? CaptureOutcome::nothingKept : CaptureOutcome::superseded;
      then = [finish, outcome] { finish(outcome, std::nullopt); };
    }
    return then;
  };
}

}  // namespace ravelstash
