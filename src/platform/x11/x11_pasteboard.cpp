#include "platform/x11/x11_pasteboard.h"

#include <algorithm>

#include "platform/log.h"
#include "platform/x11/selection_content.h"
#include "platform/x11/selection_watcher.h"
#include "platform/x11/x11_connection.h"

namespace ravelstash {
namespace {

constexpr Logger kLogger{"pasteboard"};

// How long one capture read on the calling thread may block it in all, however many types an
// owner offers and however slowly it answers each.
constexpr auto kBlockingCaptureTimeLimit = std::chrono::seconds(5);

// In the background nobody waits for the owner, so an owner still making a type gets the time a
// real program needs: Qt encodes a 12-megapixel photo as PNG, then TIFF, then each further type
// on request, seconds apiece on a slow machine. A silent owner costs only its own capture, and
// the next copy ends it at once.
constexpr auto kBackgroundAnswerTimeout = std::chrono::seconds(15);
constexpr auto kBackgroundCaptureTimeLimit = std::chrono::seconds(60);

}  // namespace

// Our own entry while we own the clipboard: read without a round trip.
class X11Pasteboard::OwnItem : public PasteboardItem {
 public:
  OwnItem(X11Pasteboard& pasteboard, std::int64_t changeCount, std::vector<Representation> own)
      : pasteboard_(pasteboard), changeCount_(changeCount), own_(std::move(own)) {}

  std::vector<std::string> types() override {
    std::vector<std::string> types;
    for (const Representation& representation : own_) types.push_back(representation.type);
    return types;
  }

  std::optional<Bytes> dataForType(const std::string& type, std::int64_t) override {
    pasteboard_.processEvents();
    if (pasteboard_.watcher_->changeCount() != changeCount_) return std::nullopt;
    for (const Representation& representation : own_) {
      if (representation.type == type) return representation.data;
    }
    return std::nullopt;
  }

 private:
  X11Pasteboard& pasteboard_;
  std::int64_t changeCount_;
  std::vector<Representation> own_;
};

// The capture thread's side: a connection of its own, so that its waits hold up nothing else.
class X11Pasteboard::Reader {
 public:
  static std::unique_ptr<Reader> open(const std::string& displayName) {
    auto connection = X11Connection::open(displayName);
    if (!connection) return nullptr;
    auto watcher = SelectionWatcher::create(*connection);
    if (!watcher) return nullptr;
    return std::unique_ptr<Reader>(new Reader(std::move(connection), std::move(watcher)));
  }

  std::function<void()> capture(const WorkerThread::Stop& stop, const CaptureJob& job) {
    connection_->setWakeDescriptor(stop.wakeDescriptor());
    // Every change the server made before this point is counted: the content read is the one
    // the clipboard holds now, and a change after it ends the reads.
    connection_->sync();
    connection_->processEvents();
    const std::int64_t count = watcher_->changeCount();
    SelectionContent content(
        *connection_, requestor_,
        [this, &stop, count] { return !stop.requested() && watcher_->changeCount() == count; },
        [this] { connection_->processEvents(); }, kBackgroundCaptureTimeLimit);
    return job(content);
  }

 private:
  Reader(std::unique_ptr<X11Connection> connection, std::unique_ptr<SelectionWatcher> watcher)
      : connection_(std::move(connection)),
        watcher_(std::move(watcher)),
        requestor_(*connection_, kBackgroundAnswerTimeout) {}

  std::unique_ptr<X11Connection> connection_;
  std::unique_ptr<SelectionWatcher> watcher_;
  SelectionRequestor requestor_;
};

// Ends the observation of changes with the handle.
class X11Pasteboard::Observation : public Cancellation {
 public:
  explicit Observation(SelectionWatcher& watcher) : watcher_(watcher) {}
  ~Observation() override { watcher_.onChange = nullptr; }

 private:
  SelectionWatcher& watcher_;
};

std::unique_ptr<X11Pasteboard> X11Pasteboard::open(const std::string& displayName) {
  std::unique_ptr<X11Connection> connection = X11Connection::open(displayName);
  if (!connection) return nullptr;
  std::unique_ptr<SelectionWatcher> watcher = SelectionWatcher::create(*connection);
  if (!watcher) return nullptr;
  return std::unique_ptr<X11Pasteboard>(
      new X11Pasteboard(displayName, std::move(connection), std::move(watcher)));
}

X11Pasteboard::X11Pasteboard(std::string displayName, std::unique_ptr<X11Connection> connection,
                             std::unique_ptr<SelectionWatcher> watcher)
    : displayName_(std::move(displayName)),
      connection_(std::move(connection)),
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

int X11Pasteboard::captureDescriptor() const { return captureThread_.fileDescriptor(); }

void X11Pasteboard::deliverCaptures() { captureThread_.deliver(); }

std::int64_t X11Pasteboard::changeCount() {
  // Without the round trip, a change another client made a moment ago could still be on its
  // way to us, and the count would lag behind what that client already knows.
  connection_->sync();
  processEvents();
  return watcher_->changeCount();
}

CancellationHandle X11Pasteboard::observeChanges(std::function<void()> changed) {
  watcher_->onChange = std::move(changed);
  return std::make_unique<Observation>(*watcher_);
}

CancellationHandle X11Pasteboard::readInBackground(CaptureJob job) {
  return captureThread_.runStoppable(
      [this, job = std::move(job)](const WorkerThread::Stop& stop) -> std::function<void()> {
        if (!reader_) reader_ = Reader::open(displayName_);
        if (!reader_) {
          kLogger.error("Cannot open the capture's connection to the X display");
          return nullptr;
        }
        return reader_->capture(stop, job);
      });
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
      items.push_back(std::make_unique<OwnItem>(*this, count, owner_.entry()));
    return items;
  }
  return contentOf(count).pasteboardItems();
}

void X11Pasteboard::clearContents() {
  owner_.release();
  content_.reset();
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
  content_.reset();
  processEvents();
}

}  // namespace ravelstash
