// FakePasteboard: an in-memory clipboard whose content, reads and writes tests control.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/pasteboard.h"

namespace ravelstash {

class FakePasteboard : public Pasteboard, public PasteboardContent {
 public:
  // Background captures run as one step of `queue`: the job and then what it returns.
  void runCapturesOn(MainQueue& queue) { queue_ = &queue; }

  // One offered type; absent data is a type the owner lists but refuses to give.
  struct Offer {
    std::string type;
    std::optional<std::string> data;
    bool operator==(const Offer&) const = default;
  };
  using Item = std::vector<Offer>;

  // Replaces the content as another program would: a new change.
  void setContents(std::vector<Item> items);

  // Every type read, in the order of the reads.
  const std::vector<std::string>& reads() const { return reads_; }

  // The owner quits: the clipboard goes empty, a change of its own kind.
  void ownerLeaves();
  // Whether programs may hand content over now (someone took `offerToKeepContent`'s offer).
  bool keepOffered() const { return keepRequest_ && *keepRequest_; }
  // A program about to quit hands the current content over; the answer lands in the result
  // once it comes.
  std::shared_ptr<std::optional<bool>> handOver();
  // Whether `offerToKeepContent` succeeds; false as where another manager holds the handover.
  bool canOfferToKeep = true;

  // Runs before each read of a type's data: a test's way to change the clipboard mid-capture.
  std::function<void(const std::string& type)> beforeRead;
  // Whether `observeChanges` reports changes; a platform without such reports gives none.
  bool reportsChanges = true;
  // What `primarySelection` gives: none unless a test sets one.
  PrimarySelection* selection = nullptr;
  // Background captures started so far.
  int backgroundReads() const { return backgroundReads_; }

  std::int64_t changeCount() override { return changeCount_; }
  CancellationHandle observeChanges(std::function<void()> changed) override;
  CancellationHandle readInBackground(CaptureJob job) override;
  std::vector<std::string> types() override;
  std::vector<std::unique_ptr<PasteboardItem>> pasteboardItems() override;
  bool isCurrent() override { return true; }
  bool ownerLeftAt(std::int64_t changeCount) override { return changeCount == leftAt_; }
  CancellationHandle offerToKeepContent(KeepRequest request) override;
  void clearContents() override;
  void writeObjects(const std::vector<std::vector<Representation>>& items) override;
  bool offerClipboardAsPrimary() override;
  PrimarySelection* primarySelection() override;

  // What the primary selection serves of ours: empty when it is not ours.
  const std::vector<Item>& primary() const { return primary_; }

 private:
  class FakeItem;
  class ChangeContent;
  class Observation;
  void changed();

  std::vector<Item> items_;
  std::vector<Item> primary_;
  bool ownWrite_ = false;  // whether items_ is what we wrote
  std::vector<std::string> reads_;
  std::int64_t changeCount_ = 0;
  MainQueue* queue_ = nullptr;
  std::shared_ptr<std::function<void()>> observer_;
  std::shared_ptr<KeepRequest> keepRequest_;
  std::int64_t leftAt_ = -1;
  int backgroundReads_ = 0;
};

}  // namespace ravelstash
