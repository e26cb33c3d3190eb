#include "platform/x11/selection_content.h"

#include <unordered_set>

#include "platform/log.h"
#include "platform/x11/selection_requestor.h"
#include "platform/x11/x11_connection.h"

namespace ravelstash {
namespace {

constexpr Logger kLogger{"pasteboard"};

}  // namespace

struct SelectionContent::Shared {
  X11Connection& connection;
  SelectionRequestor& requestor;
  std::function<bool()> stillCurrent;
  std::function<void()> pump;
  Clock::duration captureTimeLimit;
  bool gone = false;  // the content object went; its items give none
};

class SelectionContent::Item : public PasteboardItem {
 public:
  Item(std::shared_ptr<Shared> shared, std::vector<std::string> types, Clock::time_point deadline)
      : shared_(std::move(shared)),
        types_(std::move(types)),
        offered_(types_.begin(), types_.end()),
        deadline_(deadline) {}

  std::vector<std::string> types() override { return types_; }

  std::optional<Bytes> dataForType(const std::string& type, std::int64_t maxLength) override {
    if (shared_->gone || stopped_ || !offered_.contains(type)) return std::nullopt;
    // Once the content changed, this item's owner is gone: nothing of another may mix in.
    shared_->pump();
    if (!shared_->stillCurrent()) return std::nullopt;
    const xcb_atom_t target = shared_->connection.atom(type);
    SelectionRequestor::Reading reading =
        shared_->requestor.read(target, type, maxLength, deadline_, shared_->stillCurrent);
    shared_->pump();
    if (reading.abandoned) {
      // An owner busy encoding (Qt, for a large image) takes requests one after another: each
      // further one would wait behind the last and still cost the owner its work after we gave
      // up. So an owner that stalled once, or a capture out of time, is left alone.
      kLogger.info("Skipping the remaining clipboard types of this copy");
      stopped_ = true;
    }
    return std::move(reading.data);
  }

 private:
  std::shared_ptr<Shared> shared_;
  std::vector<std::string> types_;
  std::unordered_set<std::string> offered_;  // owners may offer thousands of types
  Clock::time_point deadline_;
  bool stopped_ = false;
};

SelectionContent::SelectionContent(X11Connection& connection, SelectionRequestor& requestor,
                                   std::function<bool()> stillCurrent, std::function<void()> pump,
                                   Clock::duration captureTimeLimit)
    : shared_(std::make_shared<Shared>(Shared{connection, requestor, std::move(stillCurrent),
                                              std::move(pump), captureTimeLimit})) {}

SelectionContent::~SelectionContent() { shared_->gone = true; }

std::vector<std::string> SelectionContent::types() {
  return offeredTypes(Clock::now() + shared_->captureTimeLimit);
}

std::vector<std::unique_ptr<PasteboardItem>> SelectionContent::pasteboardItems() {
  const auto deadline = Clock::now() + shared_->captureTimeLimit;
  std::vector<std::unique_ptr<PasteboardItem>> items;
  std::vector<std::string> types = offeredTypes(deadline);
  if (!types.empty()) items.push_back(std::make_unique<Item>(shared_, std::move(types), deadline));
  return items;
}

bool SelectionContent::isCurrent() {
  shared_->pump();
  return shared_->stillCurrent();
}

const std::vector<std::string>& SelectionContent::offeredTypes(Clock::time_point deadline) {
  if (offer_) return *offer_;
  offer_.emplace();
  if (!shared_->stillCurrent()) return *offer_;
  X11Connection& connection = shared_->connection;
  std::vector<xcb_atom_t> targets = shared_->requestor.readTargets(deadline, shared_->stillCurrent);
  std::erase_if(targets, [&](xcb_atom_t target) {
    return target == XCB_ATOM_NONE || connection.atoms().isProtocolTarget(target);
  });
  // Kept even when empty: an owner that did not answer costs its deadline once per change.
  for (std::optional<std::string>& name : connection.atomNames(targets)) {
    if (name) offer_->push_back(std::move(*name));
  }
  shared_->pump();
  return *offer_;
}

}  // namespace ravelstash
