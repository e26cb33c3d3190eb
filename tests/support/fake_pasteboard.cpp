#include "support/fake_pasteboard.h"

namespace ravelstash {

class FakePasteboard::FakeItem : public PasteboardItem {
 public:
  FakeItem(FakePasteboard& owner, Item item) : owner_(owner), item_(std::move(item)) {}

  std::vector<std::string> types() override {
    std::vector<std::string> types;
    for (const auto& offer : item_) types.push_back(offer.type);
    return types;
  }

  // Gives the data whatever `maxLength` says: callers must drop what is too long themselves.
  std::optional<Bytes> dataForType(const std::string& type, std::int64_t) override {
    owner_.reads_.push_back(type);
    for (const auto& offer : item_) {
      if (offer.type != type) continue;
      if (!offer.data) return std::nullopt;
      return Bytes(*offer.data);
    }
    return std::nullopt;
  }

 private:
  FakePasteboard& owner_;
  Item item_;
};

void FakePasteboard::setContents(std::vector<Item> items) {
  items_ = std::move(items);
  ++changeCount_;
}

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
  ++changeCount_;
}

void FakePasteboard::writeObjects(const std::vector<std::vector<Representation>>& items) {
  for (const auto& list : items) {
    Item item;
    for (const auto& representation : list) {
      item.push_back({representation.type, std::string(representation.data.view())});
    }
    items_.push_back(std::move(item));
  }
}

}  // namespace ravelstash
