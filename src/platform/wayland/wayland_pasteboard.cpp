#include "platform/wayland/wayland_pasteboard.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "platform/content/own_entry.h"
#include "platform/log.h"
#include "platform/posix/file_descriptor.h"
#include "platform/posix/pipe_read.h"
#include "platform/posix/pipe_writers.h"
#include "platform/posix/poll_deadline.h"
#include "platform/primary_selection.h"
#include "platform/wayland/data_control.h"
#include "platform/wayland/wayland_connection.h"

namespace ravelstash {
namespace {

using Clock = std::chrono::steady_clock;

constexpr Logger kLogger{"pasteboard"};

// How long the reads of `types` and `pasteboardItems` may block the calling thread in all.
constexpr auto kBlockingCaptureTimeLimit = std::chrono::seconds(5);
// Enough to tell a quit from a replacement for the changes the monitor has yet to look at.
constexpr std::size_t kRememberedChanges = 64;

}  // namespace

// Another client's offer: its types in the owner's order, as announced before the selection.
struct WaylandPasteboard::Offer {
  wl_proxy* proxy = nullptr;
  std::vector<std::string> types;
};

// Content of ours, offered to readers until the compositor cancels it.
struct WaylandPasteboard::Source {
  wl_proxy* proxy = nullptr;
  std::vector<Representation> entry;
};

// Translates the device's and sources' events into the pasteboard's.
class WaylandPasteboard::Events : public DataControl::Listener {
 public:
  explicit Events(WaylandPasteboard& pasteboard) : p_(pasteboard) {}

  void dataOffer(wl_proxy* offer) override {
    auto announced = std::make_shared<Offer>();
    announced->proxy = offer;
    p_.announced_.push_back(std::move(announced));
  }
  void offerType(wl_proxy* offer, const char* type) override {
    for (const auto& announced : p_.announced_) {
      if (announced->proxy == offer) announced->types.emplace_back(type);
    }
  }
  void selection(wl_proxy* offer) override { p_.onSelection(offer); }
  // Defined once the primary selection's class is.
  void primarySelection(wl_proxy* offer) override;
  void finished() override;
  void send(wl_proxy* source, const char* type, int fd) override { p_.onSend(source, type, fd); }
  void cancelled(wl_proxy* source) override { p_.onCancelled(source); }

 private:
  WaylandPasteboard& p_;
};

class WaylandPasteboard::Item : public PasteboardItem {
 public:
  Item(WaylandConnection& connection, std::shared_ptr<Offer> offer,
       std::shared_ptr<ReadBudget> budget, WaylandCaptureLimits limits, WakeDescriptors wake,
       std::function<bool()> stillCurrent)
      : connection_(connection),
        offer_(std::move(offer)),
        budget_(std::move(budget)),
        limits_(limits),
        wake_(wake),
        stillCurrent_(std::move(stillCurrent)) {}

  std::vector<std::string> types() override { return offer_->types; }

  std::optional<Bytes> dataForType(const std::string& type, std::int64_t maxLength) override {
    if (std::find(offer_->types.begin(), offer_->types.end(), type) == offer_->types.end()) {
      return std::nullopt;
    }
    return readThroughPipe(
        [&](int writeEnd) {
          DataControl::receive(offer_->proxy, type, writeEnd);
          close(writeEnd);
          connection_.flush();
        },
        type, maxLength, limits_, *budget_, wake_, stillCurrent_);
  }

 private:
  WaylandConnection& connection_;
  std::shared_ptr<Offer> offer_;
  std::shared_ptr<ReadBudget> budget_;
  WaylandCaptureLimits limits_;
  WakeDescriptors wake_;
  std::function<bool()> stillCurrent_;
};

// Another client's content as of one change, read on the calling thread.
class WaylandPasteboard::Content : public PasteboardContent {
 public:
  Content(WaylandConnection& connection, std::shared_ptr<Offer> offer, WaylandCaptureLimits limits,
          Clock::duration timeLimit, WakeDescriptors wake, std::function<bool()> stillCurrent)
      : connection_(connection),
        offer_(std::move(offer)),
        limits_(limits),
        timeLimit_(timeLimit),
        wake_(wake),
        stillCurrent_(std::move(stillCurrent)) {}

  std::vector<std::string> types() override {
    return offer_ ? offer_->types : std::vector<std::string>{};
  }

  std::vector<std::unique_ptr<PasteboardItem>> pasteboardItems() override {
    std::vector<std::unique_ptr<PasteboardItem>> items;
    if (!offer_ || offer_->types.empty() || !stillCurrent_()) return items;
    auto budget = std::make_shared<ReadBudget>();
    budget->deadline = Clock::now() + timeLimit_;
    items.push_back(std::make_unique<Item>(connection_, offer_, std::move(budget), limits_, wake_,
                                           stillCurrent_));
    return items;
  }

  bool isCurrent() override { return stillCurrent_(); }

 private:
  WaylandConnection& connection_;
  std::shared_ptr<Offer> offer_;
  WaylandCaptureLimits limits_;
  Clock::duration timeLimit_;
  WakeDescriptors wake_;
  std::function<bool()> stillCurrent_;
};

// The seat's primary selection, through the clipboard's device: offers come with the clipboard's
// and are read as the clipboard's are, on a thread of their own.
class WaylandPasteboard::Primary : public PrimarySelection {
 public:
  explicit Primary(WaylandPasteboard& pasteboard)
      : p_(pasteboard), changeNotice_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
  ~Primary() override {
    captureThread_.stop();
    if (current_) p_.retired_.push_back(std::move(current_));
    if (changeNotice_ >= 0) close(changeNotice_);
  }

  int captureDescriptor() const { return captureThread_.fileDescriptor(); }
  void deliverCaptures() {
    captureThread_.deliver();
    p_.retireOffers(false);
  }

  std::int64_t changeCount() override {
    p_.connection_.roundtrip();
    p_.retireOffers(false);
    return changeCount_.load();
  }

  CancellationHandle observeChanges(std::function<void()> changed) override {
    changed_ = std::move(changed);
    return clearingOnCancel(changed_);
  }

  CancellationHandle readInBackground(Pasteboard::CaptureJob job) override {
    const std::int64_t count = changeCount_.load();
    std::shared_ptr<Offer> offer = current_;
    return captureThread_.runStoppable(
        [this, count, offer = std::move(offer),
         job = std::move(job)](const WorkerThread::Stop& stop) -> std::function<void()> {
          Content content(p_.connection_, offer, p_.limits_, p_.limits_.captureTimeLimit,
                          {stop.wakeDescriptor(), changeNotice_}, [this, &stop, count] {
                            return !stop.requested() && changeCount_.load() == count;
                          });
          return job(content);
        });
  }

  // Offers are anonymous, and Wayland tells a client nothing of the pointer outside its own
  // windows.
  std::uint64_t owner() override { return 0; }
  bool isBeingMade() override { return false; }

  void write(const std::vector<Representation>& entry) override {
    if (entry.empty() || !p_.control_->hasDevice()) return;
    Source* source = p_.makeSource(entry);
    writing_ = true;
    p_.control_->setPrimarySelection(source->proxy);
    // The compositor announces our selection back to us: ours, no change.
    p_.connection_.roundtrip();
    writing_ = false;
    p_.retireOffers(false);
    if (std::any_of(p_.sources_.begin(), p_.sources_.end(),
                    [source](const auto& s) { return s.get() == source; })) {
      p_.primarySource_ = source;
    } else {
      kLogger.error("The compositor did not take the primary selection");
    }
  }

  void onSelection(std::shared_ptr<Offer> offer) {
    if (current_) p_.retired_.push_back(std::move(current_));
    current_ = std::move(offer);
    // Ours, or our clearing: no change.
    if (writing_ || p_.clearing_) return;
    changeCount_.store(changeCount_.load() + 1);
    if (changeNotice_ >= 0) {
      const std::uint64_t one = 1;
      [[maybe_unused]] const ssize_t written = ::write(changeNotice_, &one, sizeof one);
    }
    if (changed_) changed_();
  }

 private:
  WaylandPasteboard& p_;
  std::shared_ptr<Offer> current_;  // null when empty or ours
  std::atomic<std::int64_t> changeCount_{0};
  std::function<void()> changed_;
  bool writing_ = false;
  int changeNotice_ = -1;
  // Declared last: stopped and joined first, while what its reads use still exists.
  WorkerThread captureThread_;
};

void WaylandPasteboard::Events::primarySelection(wl_proxy* offer) {
  p_.primaryTold_ = true;
  p_.primary_->onSelection(p_.takeOffer(offer));
}

void WaylandPasteboard::Events::finished() {
  kLogger.error("The compositor ended the clipboard's data device (the seat went away)");
  p_.control_->destroyDevice();
  // Nothing it announced is the clipboard any more, and nothing of ours can be set again.
  if (p_.current_) p_.retired_.push_back(std::move(p_.current_));
  p_.primary_->onSelection(nullptr);
  p_.clipboardSource_ = nullptr;
  p_.primarySource_ = nullptr;
}

std::unique_ptr<WaylandPasteboard> WaylandPasteboard::open(WaylandConnection& connection,
                                                           WaylandCaptureLimits limits,
                                                           DataControl::Protocols protocols) {
  std::unique_ptr<WaylandPasteboard> pasteboard(new WaylandPasteboard(connection, limits));
  pasteboard->control_ = DataControl::create(connection, *pasteboard->events_, protocols);
  if (!pasteboard->control_) {
    kLogger.error(connection.seat()
                      ? "The Wayland compositor offers no data-control protocol: the clipboard "
                        "cannot be watched"
                      : "The Wayland compositor has no seat: there is no clipboard to watch");
    return nullptr;
  }
  // The device announces the current selection at once: counted before anyone asks. KWin
  // announces nothing while the clipboard is empty, which is no change to wait for.
  if (!connection.roundtrip()) return nullptr;
  // A device with the primary selection tells it at once too, even when empty; KWin's, which
  // has it by version, never does and takes none.
  pasteboard->primaryAvailable_ =
      pasteboard->control_->hasPrimarySelection() && pasteboard->primaryTold_;
  if (!pasteboard->primaryAvailable_) {
    kLogger.info(
        "The compositor's data-control gives no primary selection: Shift+Insert pastes "
        "are not offered, and the selection is neither recorded nor kept in step");
  }
  return pasteboard;
}

WaylandPasteboard::WaylandPasteboard(WaylandConnection& connection, WaylandCaptureLimits limits)
    : connection_(connection),
      limits_(limits),
      events_(std::make_unique<Events>(*this)),
      writers_(std::make_unique<PipeWriters>(limits.stallTimeout)),
      primary_(std::make_unique<Primary>(*this)),
      changeNotice_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

WaylandPasteboard::~WaylandPasteboard() {
  captureThread_.stop();
  primary_.reset();
  for (auto& offer : announced_) DataControl::destroyOffer(offer->proxy);
  if (current_) DataControl::destroyOffer(current_->proxy);
  retireOffers(true);
  for (auto& source : sources_) DataControl::destroySource(source->proxy);
  control_.reset();
  connection_.flush();
  if (changeNotice_ >= 0) close(changeNotice_);
}

const char* WaylandPasteboard::protocolName() const { return control_->protocolName(); }

int WaylandPasteboard::fileDescriptor() const { return connection_.fileDescriptor(); }

void WaylandPasteboard::processEvents() {
  connection_.processEvents();
  retireOffers(false);
}

int WaylandPasteboard::captureDescriptor() const { return captureThread_.fileDescriptor(); }

void WaylandPasteboard::deliverCaptures() {
  captureThread_.deliver();
  retireOffers(false);
}

int WaylandPasteboard::selectionCaptureDescriptor() const { return primary_->captureDescriptor(); }

void WaylandPasteboard::deliverSelectionCaptures() { primary_->deliverCaptures(); }

std::int64_t WaylandPasteboard::changeCount() {
  // Without the round trip, a copy another client made a moment ago could still be on its way.
  connection_.roundtrip();
  retireOffers(false);
  return changeCount_.load();
}

CancellationHandle WaylandPasteboard::observeChanges(std::function<void()> changed) {
  changed_ = std::move(changed);
  return clearingOnCancel(changed_);
}

CancellationHandle WaylandPasteboard::readInBackground(CaptureJob job) {
  // The content of the change the caller has just counted.
  const std::int64_t count = changeCount_.load();
  std::shared_ptr<Offer> offer = current_;
  return captureThread_.runStoppable([this, count, offer = std::move(offer), job = std::move(job)](
                                         const WorkerThread::Stop& stop) -> std::function<void()> {
    Content content(connection_, offer, limits_, limits_.captureTimeLimit,
                    {stop.wakeDescriptor(), changeNotice_}, [this, &stop, count] {
                      return !stop.requested() && changeCount_.load() == count;
                    });
    return job(content);
  });
}

std::vector<std::string> WaylandPasteboard::types() {
  changeCount();
  if (ownsSelection()) {
    std::vector<std::string> types;
    for (const Representation& representation : clipboardSource_->entry) {
      types.push_back(representation.type);
    }
    return types;
  }
  return current_ ? current_->types : std::vector<std::string>{};
}

std::vector<std::unique_ptr<PasteboardItem>> WaylandPasteboard::pasteboardItems() {
  const std::int64_t count = changeCount();
  if (ownsSelection()) {
    std::vector<std::unique_ptr<PasteboardItem>> items;
    items.push_back(std::make_unique<OwnEntryItem>(clipboardSource_->entry, [this, count] {
      processEvents();
      return changeCount_.load() == count;
    }));
    return items;
  }
  // On this thread no events are dispatched while it reads: what the owner sends is what counts.
  Content content(connection_, current_, limits_, kBlockingCaptureTimeLimit, {},
                  [this, count] { return changeCount_.load() == count; });
  return content.pasteboardItems();
}

bool WaylandPasteboard::ownerLeftAt(std::int64_t changeCount) {
  for (const auto& [count, ownerLeft] : recentChanges_) {
    if (count == changeCount) return ownerLeft;
  }
  return false;
}

CancellationHandle WaylandPasteboard::offerToKeepContent(KeepRequest) {
  if (!toldOfNoHandover_) {
    toldOfNoHandover_ = true;
    kLogger.info(
        "Wayland has no handover from a quitting program to a clipboard manager: what a program "
        "that quits leaves is kept by offering its recorded entry again");
  }
  return nullptr;
}

void WaylandPasteboard::clearContents() {
  clearing_ = true;
  control_->setSelection(nullptr);
  // Ours was offered for one paste; it must not outlive the entry. A newer owner's stays.
  if (primarySource_) control_->setPrimarySelection(nullptr);
  connection_.roundtrip();
  clearing_ = false;
}

void WaylandPasteboard::writeObjects(const std::vector<std::vector<Representation>>& items) {
  const std::vector<Representation> entry = selectionEntry(items);
  if (entry.empty() || !control_->hasDevice()) return;
  Source* source = makeSource(entry);
  control_->setSelection(source->proxy);
  // The compositor announces our selection back to us: counted once this returns.
  connection_.roundtrip();
  retireOffers(false);
  if (std::any_of(sources_.begin(), sources_.end(),
                  [source](const auto& s) { return s.get() == source; })) {
    clipboardSource_ = source;
    clipboardSourceCount_ = changeCount_.load();
  } else {
    kLogger.error("The compositor did not take the clipboard content");
  }
}

bool WaylandPasteboard::offerClipboardAsPrimary() {
  processEvents();  // a newer selection ends ours first
  if (!ownsSelection() || !primaryAvailable_) return false;
  primarySource_ = nullptr;
  primary_->write(clipboardSource_->entry);
  return primarySource_ != nullptr;
}

void WaylandPasteboard::onSelection(wl_proxy* offer) {
  const std::int64_t count = changeCount_.load() + 1;
  changeCount_.store(count);
  recentChanges_.emplace_back(count, offer == nullptr && !clearing_);
  if (recentChanges_.size() > kRememberedChanges) recentChanges_.pop_front();
  if (current_) retired_.push_back(std::move(current_));
  current_ = takeOffer(offer);
  // Offers announced and never named (none in practice) are of no further use.
  for (auto& stale : announced_) retired_.push_back(std::move(stale));
  announced_.clear();
  if (changeNotice_ >= 0) {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(changeNotice_, &one, sizeof one);
  }
  if (changed_) changed_();
}

std::shared_ptr<WaylandPasteboard::Offer> WaylandPasteboard::takeOffer(wl_proxy* offer) {
  if (!offer) return nullptr;
  const auto found =
      std::find_if(announced_.begin(), announced_.end(),
                   [offer](const auto& announced) { return announced->proxy == offer; });
  if (found == announced_.end()) return nullptr;
  std::shared_ptr<Offer> taken = std::move(*found);
  announced_.erase(found);
  return taken;
}

void WaylandPasteboard::retireOffers(bool all) {
  // A capture still reading holds its offer; the request it sends must find it alive.
  std::erase_if(retired_, [all](const std::shared_ptr<Offer>& offer) {
    if (!all && offer.use_count() > 1) return false;
    DataControl::destroyOffer(offer->proxy);
    return true;
  });
}

bool WaylandPasteboard::ownsSelection() const {
  return clipboardSource_ && clipboardSourceCount_ == changeCount_.load();
}

WaylandPasteboard::Source* WaylandPasteboard::makeSource(const std::vector<Representation>& entry) {
  auto source = std::make_unique<Source>();
  source->proxy = control_->createSource();
  source->entry = entry;
  for (const Representation& representation : entry) {
    DataControl::offer(source->proxy, representation.type);
  }
  sources_.push_back(std::move(source));
  return sources_.back().get();
}

void WaylandPasteboard::onSend(wl_proxy* proxy, const std::string& type, int fd) {
  for (const auto& source : sources_) {
    if (source->proxy != proxy) continue;
    for (const Representation& representation : source->entry) {
      if (representation.type == type) {
        writers_->write(fd, representation.data);
        return;
      }
    }
  }
  close(fd);  // a type we never offered: the reader gets nothing
}

void WaylandPasteboard::onCancelled(wl_proxy* proxy) {
  std::erase_if(sources_, [this, proxy](const std::unique_ptr<Source>& source) {
    if (source->proxy != proxy) return false;
    if (clipboardSource_ == source.get()) clipboardSource_ = nullptr;
    if (primarySource_ == source.get()) primarySource_ = nullptr;
    DataControl::destroySource(proxy);
    return true;
  });
}

PrimarySelection* WaylandPasteboard::primarySelection() {
  return primaryAvailable_ ? primary_.get() : nullptr;
}

}  // namespace ravelstash
