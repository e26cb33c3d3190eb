// FakePasteboard: an in-memory clipboard whose content, reads and writes tests control.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/pasteboard.h"

namespace ravelstash {

class FakePasteboard : public Pasteboard {
 public:
  // One offered type; absent data is a type the owner lists but refuses to give.
  struct Offer {
    std::string type;
    std::optional<std::string> data;
  };
  using Item = std::vector<Offer>;

  // Replaces the content as another program would: a new change.
  void setContents(std::vector<Item> items);

  // Every type read, in the order of the reads.
  const std::vector<std::string>& reads() const { return reads_; }

  std::int64_t changeCount() override { return changeCount_; }
  std::vector<std::string> types() override;
  std::vector<std::unique_ptr<PasteboardItem>> pasteboardItems() override;
  void clearContents() override;
  void writeObjects(const std::vector<std::vector<Representation>>& items) override;

 private:
  class FakeItem;

  std::vector<Item> items_;
  std::vector<std::string> reads_;
  std::int64_t changeCount_ = 0;
};

}  // namespace ravelstash
