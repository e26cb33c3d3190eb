#include "platform/x11/x11_pasteboard.h"

#include <algorithm>

#include "platform/content/own_entry.h"
#include "platform/log.h"
#include "platform/x11/selection_content.h"
#include "platform/x11/selection_watcher.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_primary_selection.h"
#include "platform/x11/xcb_ptr.h"

namespace ravelstash {
namespace {

constexpr Logger kLogger{"pasteboard"};

// How long one capture read on the calling thread may block it in all, however many types an
// owner offers and however slowly it answers each.
constexpr auto kBlockingCaptureTimeLimit = std::chrono::seconds(5);

}  // namespace

// Ends the observation of changes with the handle.
class X11Pasteboard::Observation : public Cancellation {
 public:
  explicit Observation(SelectionWatcher& watcher) : watcher_(watcher) {}
  ~Observation() override { watcher_.onChange = nullptr; }

 private:
  SelectionWatcher& watcher_;
};

// Lets CLIPBOARD_MANAGER go with the handle.
class X11Pasteboard::KeepOffer : public Cancellation {
 public:
  explicit KeepOffer(ClipboardManagerSelection& manager) : manager_(manager) {}
  ~KeepOffer() override { manager_.release(); }

 private:
  ClipboardManagerSelection& manager_;
};

std::unique_ptr<X11Pasteboard> X11Pasteboard::open(const std::string& displayName,
                                                   X11CaptureLimits limits) {
  std::unique_ptr<X11Connection> connection = X11Connection::open(displayName);
  if (!connection) return nullptr;
  std::unique_ptr<SelectionWatcher> watcher = SelectionWatcher::create(*connection);
  if (!watcher) return nullptr;
  std::unique_ptr<X11PrimarySelection> primary =
      X11PrimarySelection::create(*connection, displayName, limits);
  if (!primary) return nullptr;
  if (!watcher->reportsChanges()) {
    kLogger.info(
        "The X server has no XFixes extension: the clipboard is looked at every half second, and "
        "the same program copying twice in a row is seen once");
  }
  return std::unique_ptr<X11Pasteboard>(new X11Pasteboard(
      displayName, limits, std::move(connection), std::move(watcher), std::move(primary)));
}

X11Pasteboard::X11Pasteboard(std::string displayName, X11CaptureLimits limits,
                             std::unique_ptr<X11Connection> connection,
                             std::unique_ptr<SelectionWatcher> watcher,
                             std::unique_ptr<X11PrimarySelection> primary)
    : displayName_(std::move(displayName)),
      limits_(limits),
      connection_(std::move(connection)),
      watcher_(std::move(watcher)),
      requestor_(*connection_),
      primary_(std::move(primary)),
      owner_(*connection_, connection_->atoms().clipboard),
      manager_(*connection_),
      reader_(displayName_, limits_, connection_->atoms().clipboard) {}

X11Pasteboard::~X11Pasteboard() = default;

int X11Pasteboard::fileDescriptor() const { return connection_->fileDescriptor(); }

void X11Pasteboard::processEvents() {
  connection_->processEvents();
  // A requestor that stops reading sends no event; the program's calls are the clock.
  owner_.dropStalledTransfers();
  primary_->dropStalledTransfers();
}

int X11Pasteboard::captureDescriptor() const { return reader_.fileDescriptor(); }

void X11Pasteboard::deliverCaptures() { reader_.deliver(); }

std::int64_t X11Pasteboard::changeCount() {
  // Without the round trip, a change another client made a moment ago could still be on its
  // way to us, and the count would lag behind what that client already knows.
  connection_->sync();
  processEvents();
  return watcher_->changeCount();
}

CancellationHandle X11Pasteboard::observeChanges(std::function<void()> changed) {
  if (!watcher_->reportsChanges()) return nullptr;
  watcher_->onChange = std::move(changed);
  return std::make_unique<Observation>(*watcher_);
}

CancellationHandle X11Pasteboard::readInBackground(CaptureJob job) {
  // The owner of the change the caller has just counted: the content it asks for.
  return reader_.read(std::move(job), watcher_->lastOwner());
}

bool X11Pasteboard::ownerLeftAt(std::int64_t changeCount) {
  return watcher_->ownerLeftAt(changeCount);
}

CancellationHandle X11Pasteboard::offerToKeepContent(KeepRequest request) {
  // The change the program asks about is the latest counted: its copy was reported to us before
  // its request, on this same connection.
  const auto outcome = manager_.acquire(
      [this, request = std::move(request)](ClipboardManagerSelection::Answer answer) {
        request(watcher_->changeCount(), std::move(answer));
      });
  switch (outcome) {
    case ClipboardManagerSelection::Outcome::acquired:
      kLogger.info("Programs that quit hand their clipboard content over (CLIPBOARD_MANAGER)");
      return std::make_unique<KeepOffer>(manager_);
    case ClipboardManagerSelection::Outcome::heldByAnother:
      if (!toldOfOtherManager_) {
        toldOfOtherManager_ = true;
        kLogger.info(
            "Another clipboard manager holds CLIPBOARD_MANAGER: programs that quit hand their "
            "content to it, and Ravelstash leaves it alone");
      }
      return nullptr;
    case ClipboardManagerSelection::Outcome::failed:
      kLogger.error("Could not take the CLIPBOARD_MANAGER selection");
      return nullptr;
  }
  return nullptr;
}

SelectionContent& X11Pasteboard::contentOf(std::int64_t changeCount) {
  if (!content_ || contentCount_ != changeCount) {
    content_ = std::make_unique<SelectionContent>(
        *connection_, requestor_,
        [this, changeCount] { return watcher_->changeCount() == changeCount; },
        [this] { processEvents(); }, kBlockingCaptureTimeLimit);
    contentCount_ = changeCount;
  }
  return *content_;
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
  return contentOf(count).types();
}

std::vector<std::unique_ptr<PasteboardItem>> X11Pasteboard::pasteboardItems() {
  const std::int64_t count = changeCount();
  if (owner_.owns()) {
    std::vector<std::unique_ptr<PasteboardItem>> items;
    if (!owner_.entry().empty())
      items.push_back(std::make_unique<OwnEntryItem>(owner_.entry(), [this, count] {
        processEvents();
        return watcher_->changeCount() == count;
      }));
    return items;
  }
  return contentOf(count).pasteboardItems();
}

void X11Pasteboard::clearContents() {
  owner_.release();
  // Ours was offered for one paste; it must not outlive the entry. A newer owner's stays.
  primary_->releaseOurs();
  content_.reset();
  processEvents();
}

void X11Pasteboard::writeObjects(const std::vector<std::vector<Representation>>& items) {
  const std::vector<Representation> entry = selectionEntry(items);
  if (entry.empty()) return;
  if (!owner_.own(entry)) kLogger.error("Could not take ownership of the clipboard");
  content_.reset();
  processEvents();
}

bool X11Pasteboard::offerClipboardAsPrimary() {
  processEvents();  // a newer CLIPBOARD owner ends ours first
  if (!owner_.owns() || owner_.entry().empty()) return false;
  primary_->write(owner_.entry());
  return primary_->owns();
}

bool X11Pasteboard::ownsClipboard() const { return owner_.owns(); }

PrimarySelection* X11Pasteboard::primarySelection() { return primary_.get(); }

}  // namespace ravelstash
