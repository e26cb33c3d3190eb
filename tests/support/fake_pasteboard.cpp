/*
 * Keeps clipboard content in memory and numbers each change, so that tests can make content go
 * stale between a capture and its reads. Items and background captures remember the change count
 * they were made at and give nothing once it has moved on. Observers and offers to keep content
 * sit in shared boxes that their handles empty on destruction. Replacing, clearing or losing
 * content raises the count before the observer runs; writing objects does neither, so a clear
 * followed by a write is one change.
 */
#include "support/fake_pasteboard.h"

#include <stdexcept>

namespace ravelstash {

class FakePasteboard::FakeItem : public PasteboardItem {
 public:
  FakeItem(FakePasteboard& owner, Item item)
      : owner_(owner), item_(std::move(item)), changeCount_(owner.changeCount_) {}

  // Answers from the item's own copy without checking the count, so a stale item still lists its
  // types although its data is gone.
  std::vector<std::string> types() override {
    std::vector<std::string> types;
    for (const auto& offer : item_) types.push_back(offer.type);
    return types;
  }

  // Gives the data whatever `maxLength` says: callers must drop what is too long themselves.
  std::optional<Bytes> dataForType(const std::string& type, std::int64_t) override {
    // Recorded before any check, so reads that give nothing are listed too.
    owner_.reads_.push_back(type);
    // Runs before the count is compared: a test that changes the content here makes this very read
    // fail.
    if (owner_.beforeRead) owner_.beforeRead(type);
    if (owner_.changeCount_ != changeCount_) return std::nullopt;  // its owner is gone
    for (const auto& offer : item_) {
      if (offer.type != type) continue;
      // An offer without data is listed by types() but reads as nullopt, just like a type that is
      // absent. The first offer of the type decides.
      if (!offer.data) return std::nullopt;
      return Bytes(*offer.data);
    }
    return std::nullopt;
  }

 private:
  FakePasteboard& owner_;
  Item item_;
  std::int64_t changeCount_;
};

// The content of one change, as a background capture sees it.
class FakePasteboard::ChangeContent : public PasteboardContent {
 public:
  ChangeContent(FakePasteboard& owner, std::int64_t changeCount)
      : owner_(owner), changeCount_(changeCount) {}

  // Reads the owner's present items, which belong to this change only while the count still
  // matches.
  std::vector<std::string> types() override {
    return isCurrent() ? owner_.types() : std::vector<std::string>{};
  }
  std::vector<std::unique_ptr<PasteboardItem>> pasteboardItems() override {
    if (!isCurrent()) return {};
    return owner_.pasteboardItems();
  }
  bool isCurrent() override { return owner_.changeCount_ == changeCount_; }

 private:
  FakePasteboard& owner_;
  std::int64_t changeCount_;
};

class FakePasteboard::Observation : public Cancellation {
 public:
  explicit Observation(std::shared_ptr<std::function<void()>> observer)
      : observer_(std::move(observer)) {}
  // Empties its own box rather than the owner's pointer. If a newer observer has replaced this
  // one, ending the old handle leaves the newer one in place.
  ~Observation() override { *observer_ = nullptr; }

 private:
  std::shared_ptr<std::function<void()>> observer_;
};

void FakePasteboard::setContents(std::vector<Item> items) {
  items_ = std::move(items);
  // Content set this way counts as another program's, so offerClipboardAsPrimary() refuses it.
  ownWrite_ = false;
  ++changeCount_;
  changed();
}

void FakePasteboard::ownerLeaves() {
  items_.clear();
  leftAt_ = ++changeCount_;
  changed();
}

// The returned box stays empty until the request answers, then holds whether the content was kept.
// The answer shares the box, so it may come after the caller has let go of it.
std::shared_ptr<std::optional<bool>> FakePasteboard::handOver() {
  auto result = std::make_shared<std::optional<bool>>();
  if (!keepOffered()) throw std::logic_error("nobody offered to keep the content");
  (*keepRequest_)(changeCount_, [result](bool kept) {
    if (result->has_value()) throw std::logic_error("a handover answered twice");
    *result = kept;
  });
  return result;
}

CancellationHandle FakePasteboard::offerToKeepContent(KeepRequest request) {
  if (!canOfferToKeep) return nullptr;
  // Going withdraws the offer.
  class Withdrawal : public Cancellation {
   public:
    explicit Withdrawal(std::shared_ptr<KeepRequest> request) : request_(std::move(request)) {}
    ~Withdrawal() override { *request_ = nullptr; }

   private:
    std::shared_ptr<KeepRequest> request_;
  };
  // A new offer gets a new box, so the withdrawal of an earlier offer cannot cancel it.
  keepRequest_ = std::make_shared<KeepRequest>(std::move(request));
  return std::make_unique<Withdrawal>(keepRequest_);
}

void FakePasteboard::changed() {
  if (observer_ && *observer_) (*observer_)();
}

CancellationHandle FakePasteboard::observeChanges(std::function<void()> changed) {
  if (!reportsChanges) return nullptr;
  observer_ = std::make_shared<std::function<void()>>(std::move(changed));
  return std::make_unique<Observation>(observer_);
}

CancellationHandle FakePasteboard::readInBackground(CaptureJob job) {
  if (queue_ == nullptr)
    throw std::logic_error("a FakePasteboard reads in the background on a queue");
  ++backgroundReads_;
  // The count is taken when the read is asked for, not when it runs. Asked at 5 with a change to 6
  // before the queue's turn, the job finds no types and no items. The job and its follow-up share
  // one queue step, and this pasteboard must still exist when it runs.
  return queue_->post([this, count = changeCount_, job = std::move(job)] {
    ChangeContent content(*this, count);
    if (auto then = job(content)) then();
  });
}

// Flattens all items in order and keeps repeats: two items that both offer one type list it twice.
std::vector<std::string> FakePasteboard::types() {
  std::vector<std::string> types;
  for (const auto& item : items_) {
    for (const auto& offer : item) types.push_back(offer.type);
  }
  return types;
}

std::vector<std::unique_ptr<PasteboardItem>> FakePasteboard::pasteboardItems() {
  std::vector<std::unique_ptr<PasteboardItem>> items;
  for (const auto& item : items_) items.push_back(std::make_unique<FakeItem>(*this, item));
  return items;
}

void FakePasteboard::clearContents() {
  items_.clear();
  primary_.clear();
  ownWrite_ = false;
  ++changeCount_;
  // The observer runs while the content is still empty, before any writeObjects() that follows.
  changed();
}

// Appends to what is there and leaves the count alone: a clear that moves it from 7 to 8 and a
// write of two items end at 8, so a capture asked for after the clear stays current.
void FakePasteboard::writeObjects(const std::vector<std::vector<Representation>>& items) {
  for (const auto& list : items) {
    Item item;
    for (const auto& representation : list) {
      item.push_back({representation.type, std::string(representation.data.view())});
    }
    items_.push_back(std::move(item));
  }
  // Judged by the whole content, so an empty write after a clear does not count as an own write.
  ownWrite_ = !items_.empty();
}

bool FakePasteboard::offerClipboardAsPrimary() {
  if (!ownWrite_) return false;
  // A copy, so later setContents() calls leave the primary content as it is; clearContents()
  // empties both.
  primary_ = items_;
  return true;
}

PrimarySelection* FakePasteboard::primarySelection() { return selection; }

}  // namespace ravelstash
