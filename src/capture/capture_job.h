// captureJob: what a background read of the clipboard or of the selection makes of the content,
// the same rules for both.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "capture/clipboard_item.h"
#include "platform/content_decoders.h"
#include "platform/pasteboard.h"

namespace ravelstash {

enum class CaptureOutcome {
  marked,       // carries a marker type: passing or secret, never read
  nothingKept,  // empty, or nothing fit the budget
  superseded,   // a newer change came first and has its own read
  captured,
};

using CaptureFinish = std::function<void(CaptureOutcome outcome, std::optional<ClipboardItem>)>;

// Reads the content within `maxBytes`, images left to decode later; `finish` runs on the main
// thread with the outcome. The job touches nothing of its caller until then.
Pasteboard::CaptureJob captureJob(std::int64_t maxBytes, const ContentDecoders& decoders,
                                  CaptureFinish finish);

}  // namespace ravelstash
