// Pasteboard: the system clipboard as the capture, monitor and paste logic see it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/bytes.h"
#include "platform/main_queue.h"
#include "platform/representation.h"

namespace ravelstash {

class PrimarySelection;

// One item of the clipboard's current content. Valid until the content changes.
class PasteboardItem {
 public:
  virtual ~PasteboardItem() = default;

  // The item's type identifiers in the owner's own order.
  virtual std::vector<std::string> types() = 0;

  // The bytes offered for `type`, or absent when the owner gives none. Data longer than
  // `maxLength` may also come back absent: a caller that would drop it anyway lets the
  // implementation discard it while reading instead of holding it.
  virtual std::optional<Bytes> dataForType(const std::string& type, std::int64_t maxLength) = 0;
};

// What capture reads: the clipboard's content as of one change.
class PasteboardContent {
 public:
  virtual ~PasteboardContent() = default;

  // The type identifiers of all items; empty when there is nothing.
  virtual std::vector<std::string> types() = 0;

  // The items of the current content in order; empty when there is nothing to capture.
  virtual std::vector<std::unique_ptr<PasteboardItem>> pasteboardItems() = 0;

  // Whether this is still the clipboard's content. Once it is not, reads give none.
  virtual bool isCurrent() = 0;
};

// The clipboard as the monitor and the paste service use it, on the main thread.
class Pasteboard {
 public:
  // Runs on the capture thread with the content of the change current when the job was asked
  // for; the reads give none once a later change has come, from the start when one came before
  // the job began. Returns what the main thread does with the outcome.
  using CaptureJob = std::function<std::function<void()>(PasteboardContent& content)>;
  // A program about to quit asks for the content of change `changeCount`, its own, to be kept.
  // It waits for `answer`, which is called once: true when this program holds the content and
  // serves it in its place.
  using KeepRequest =
      std::function<void(std::int64_t changeCount, std::function<void(bool kept)> answer)>;

  virtual ~Pasteboard() = default;

  // Changes whenever any process, this one included, replaces the content; stays the same
  // otherwise.
  virtual std::int64_t changeCount() = 0;

  // Calls `changed` on the main thread, from the event loop, whenever the content may have
  // changed, until the handle goes. Null when the platform cannot tell: the caller then looks
  // at `changeCount` now and then.
  [[nodiscard]] virtual CancellationHandle observeChanges(std::function<void()> changed) = 0;

  // Runs `job` off the main thread, after the jobs started before it; the function it returns
  // runs on the main thread, unless the handle went first. Going ends the job's reads at once.
  [[nodiscard]] virtual CancellationHandle readInBackground(CaptureJob job) = 0;

  // Whether change `changeCount` was the owner of the content before it going away (the
  // program quit or closed its window) and leaving the clipboard empty; false for a new content
  // and for a program clearing the clipboard on purpose.
  virtual bool ownerLeftAt(std::int64_t changeCount) = 0;

  // Offers programs that quit to keep their content, until the handle goes; `request` is
  // called from the event loop. Null where the platform has no such handover or another
  // program already offers it (the log says which).
  [[nodiscard]] virtual CancellationHandle offerToKeepContent(KeepRequest request) = 0;

  // Empties the clipboard and starts a new change.
  virtual void clearContents() = 0;

  // Writes one clipboard item per inner list, its representations in the given order. The
  // `changeCount` read right after is the count of this write.
  virtual void writeObjects(const std::vector<std::vector<Representation>>& items) = 0;

  // Offers what this program last wrote to the clipboard as the primary selection too (what
  // Shift+Insert and the middle button paste on X11), served the same way, until the clipboard
  // is next cleared; that is no change of the clipboard. False when the clipboard no longer holds
  // our write or the primary selection could not be taken.
  virtual bool offerClipboardAsPrimary() = 0;

  // The primary selection beside this clipboard, to watch and set; null where the platform
  // gives none to a program like this one. It lives as long as the clipboard.
  virtual PrimarySelection* primarySelection() = 0;
};

}  // namespace ravelstash
