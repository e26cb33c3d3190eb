#include "platform/x11/x11_pasteboard.h"

#include <algorithm>
#include <unordered_set>

#include "platform/log.h"
#include "platform/x11/selection_watcher.h"
#include "platform/x11/x11_connection.h"

namespace ravelstash {
namespace {

constexpr Logger kLogger{"pasteboard"};

// How long one capture may block the program in all, however many types an owner offers and
// however slowly it answers each; later reads of that capture give none at once.
constexpr auto kCaptureTimeLimit = std::chrono::seconds(5);

}  // namespace

// The one item of a selection: our own entry while we own it, the other owner's offer else.
class X11Pasteboard::Item : public PasteboardItem {
 public:
  Item(X11Pasteboard& pasteboard, std::int64_t changeCount, std::vector<std::string> types,
       Clock::time_point deadline)
      : pasteboard_(pasteboard),
        changeCount_(changeCount),
        types_(std::move(types)),
        offered_(types_.begin(), types_.end()),
        deadline_(deadline) {}
  Item(X11Pasteboard& pasteboard, std::int64_t changeCount, std::vector<Representation> own)
      : pasteboard_(pasteboard), changeCount_(changeCount), own_(std::move(own)) {
    for (const Representation& representation : *own_) types_.push_back(representation.type);
    offered_.insert(types_.begin(), types_.end());
  }

  std::vector<std::string> types() override { return types_; }

  std::optional<Bytes> dataForType(const std::string& type, std::int64_t maxLength) override {
    if (!offered_.contains(type)) return std::nullopt;
    // Once the content changed, this item's owner is gone: nothing of another may mix in.
    pasteboard_.processEvents();
    if (pasteboard_.watcher_->changeCount() != changeCount_) return std::nullopt;
    if (own_) {
      for (const Representation& representation : *own_) {
        if (representation.type == type) return representation.data;
      }
      return std::nullopt;
    }
    if (stopped_) return std::nullopt;
    const xcb_atom_t target = pasteboard_.connection_->atom(type);
    SelectionRequestor::Reading reading = pasteboard_.requestor_.read(
        target, type, maxLength, deadline_,
        [this] { return pasteboard_.watcher_->changeCount() == changeCount_; });
    pasteboard_.processEvents();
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
  X11Pasteboard& pasteboard_;
  std::int64_t changeCount_;
  std::vector<std::string> types_;
  std::unordered_set<std::string> offered_;  // owners may offer thousands of types
  Clock::time_point deadline_{};
  std::optional<std::vector<Representation>> own_;  // our entry: read without a round trip
  bool stopped_ = false;
};

std::unique_ptr<X11Pasteboard> X11Pasteboard::open(const std::string& displayName) {
  std::unique_ptr<X11Connection> connection = X11Connection::open(displayName);
  if (!connection) return nullptr;
  std::unique_ptr<SelectionWatcher> watcher = SelectionWatcher::create(*connection);
  if (!watcher) return nullptr;
  return std::unique_ptr<X11Pasteboard>(
      new X11Pasteboard(std::move(connection), std::move(watcher)));
}

X11Pasteboard::X11Pasteboard(std::unique_ptr<X11Connection> connection,
                             std::unique_ptr<SelectionWatcher> watcher)
    : connection_(std::move(connection)),
      watcher_(std::move(watcher)),
      requestor_(*connection_),
      owner_(*connection_) {}

X11Pasteboard::~X11Pasteboard() = default;

int X11Pasteboard::fileDescriptor() const { return connection_->fileDescriptor(); }

void X11Pasteboard::processEvents() {
  connection_->processEvents();
  // A requestor that stops reading sends no event; the program's calls are the clock.
  owner_.dropStalledTransfers();
}

std::int64_t X11Pasteboard::changeCount() {
  // Without the round trip, a change another client made a moment ago could still be on its
  // way to us, and the count would lag behind what that client already knows.
  connection_->sync();
  processEvents();
  return watcher_->changeCount();
}

std::vector<std::string> X11Pasteboard::types() {
  const std::int64_t count = changeCount();
  if (owner_.owns()) {
    std::vector<std::string> types;
    for (const Representation& representation : owner_.entry()) {
      types.push_back(representation.type);
    }
    return types;
  }
  return offeredTypes(count, Clock::now() + kCaptureTimeLimit);
}

std::vector<std::unique_ptr<PasteboardItem>> X11Pasteboard::pasteboardItems() {
  const std::int64_t count = changeCount();
  const auto deadline = Clock::now() + kCaptureTimeLimit;
  std::vector<std::unique_ptr<PasteboardItem>> items;
  if (owner_.owns()) {
    if (!owner_.entry().empty())
      items.push_back(std::make_unique<Item>(*this, count, owner_.entry()));
    return items;
  }
  std::vector<std::string> types = offeredTypes(count, deadline);
  if (!types.empty()) {
    items.push_back(std::make_unique<Item>(*this, count, std::move(types), deadline));
  }
  return items;
}

const std::vector<std::string>& X11Pasteboard::offeredTypes(std::int64_t changeCount,
                                                            Clock::time_point deadline) {
  if (offer_ && offer_->changeCount == changeCount) return offer_->types;
  std::vector<xcb_atom_t> targets =
      requestor_.readTargets(deadline, [&] { return watcher_->changeCount() == changeCount; });
  std::erase_if(targets, [&](xcb_atom_t target) {
    return target == XCB_ATOM_NONE || connection_->atoms().isProtocolTarget(target);
  });
  // Kept even when empty: an owner that did not answer costs its deadline once per change.
  Offer offer{changeCount, {}};
  for (std::optional<std::string>& name : connection_->atomNames(targets)) {
    if (name) offer.types.push_back(std::move(*name));
  }
  offer_ = std::move(offer);
  processEvents();
  return offer_->types;
}

void X11Pasteboard::clearContents() {
  owner_.release();
  offer_.reset();
  processEvents();
}

void X11Pasteboard::writeObjects(const std::vector<std::vector<Representation>>& items) {
  // A selection is one item: the first list is written whole, and a later list adds only the
  // types the first lacks, so that no representation is lost where another exists.
  std::vector<Representation> entry;
  for (const auto& list : items) {
    for (const Representation& representation : list) {
      const bool present = std::any_of(entry.begin(), entry.end(), [&](const Representation& r) {
        return r.type == representation.type;
      });
      if (!present) entry.push_back(representation);
    }
  }
  if (entry.empty()) return;
  if (!owner_.own(entry)) kLogger.error("Could not take ownership of the clipboard");
  offer_.reset();
  processEvents();
}

}  // namespace ravelstash
