// FakePrimarySelection: an in-memory primary selection whose content, pointer and reads tests
// control.
#pragma once

#include <string>
#include <vector>

#include "platform/primary_selection.h"
#include "support/fake_pasteboard.h"

namespace ravelstash {

class FakePrimarySelection : public PrimarySelection {
 public:
  // Reads run as one step of `queue`, as FakePasteboard's.
  void runCapturesOn(MainQueue& queue) { others_.runCapturesOn(queue); }

  // Another program selects `text`: a change, and our own offer ends.
  void select(const std::string& text, std::vector<FakePasteboard::Offer> more = {}) {
    FakePasteboard::Item item = {{"UTF8_STRING", text}};
    item.insert(item.end(), more.begin(), more.end());
    written_.clear();
    others_.setContents({item});
  }

  // Who selects, as owner() reports it.
  std::uint64_t ownerWindow = 0;
  // A pointer button held, as isBeingMade reports it.
  bool buttonHeld = false;
  // What this program offers as the selection; empty when another program's is there.
  const std::vector<Representation>& written() const { return written_; }
  int reads() const { return others_.backgroundReads(); }
  void withoutReports() { others_.reportsChanges = false; }

  std::int64_t changeCount() override { return others_.changeCount(); }
  CancellationHandle observeChanges(std::function<void()> changed) override {
    return others_.observeChanges(std::move(changed));
  }
  CancellationHandle readInBackground(Pasteboard::CaptureJob job) override {
    return others_.readInBackground(std::move(job));
  }
  std::uint64_t owner() override { return ownerWindow; }
  bool isBeingMade() override { return buttonHeld; }
  void write(const std::vector<Representation>& entry) override { written_ = entry; }

 private:
  FakePasteboard others_;
  std::vector<Representation> written_;
};

}  // namespace ravelstash
