#include "capture/pin_keeper.h"

#include <algorithm>
#include <mutex>
#include <numeric>
#include <optional>
#include <utility>

#include "capture/clipboard_monitor.h"
#include "capture/history_store.h"
#include "platform/log.h"
#include "platform/pinned_entries_file.h"
#include "settings/settings.h"

namespace ravelstash {
namespace {

constexpr Logger kLog("pins");

namespace format = pinned_entries_format;

std::string entriesText(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " pinned entry" : " pinned entries");
}

}  // namespace

// What the work on the background queue shares with the keeper.
struct PinKeeper::Shared {
  explicit Shared(PinnedEntriesFile& file) : file(file) {}

  struct Wanted {
    bool keep;  // false: no file
    std::vector<format::Entry> entries;
    std::int64_t maxEntryBytes;
  };

  PinnedEntriesFile& file;
  // Held for each use of the file: the keeper's last write, on its own thread, waits for the one
  // in progress and never races it.
  std::mutex fileAccess;
  std::mutex mutex;  // guards the two below
  // The newest state not yet written; a write takes it, so that a burst is written once.
  std::optional<Wanted> wanted;
  bool queued = false;  // a write is queued that has not taken `wanted` yet
};

struct PinKeeper::Loaded {
  std::vector<ClipboardItem> entries;
  std::size_t overBudget = 0;
  std::optional<std::string> problem;
};

struct PinKeeper::Written {
  bool keep = true;
  std::size_t kept = 0;
  std::size_t leftOut = 0;
  std::optional<std::string> error;
};

PinKeeper::PinKeeper(HistoryStore& store, Settings& settings, PinnedEntriesFile& file,
                     MainQueue& queue, BackgroundQueue& background, const ContentDecoders& decoders)
    : store_(store),
      settings_(settings),
      queue_(queue),
      background_(background),
      decoders_(decoders),
      shared_(std::make_shared<Shared>(file)),
      writes_(queue) {
  // Values delivered again unchanged are no change; the current one is taken up below.
  settings_.keepPinnedEntries.publisher()
      .removeDuplicates()
      .dropFirst()
      .sink([this](bool on) { settingChanged(on); })
      .store(cancellables_);
  store_.pinned.publisher()
      .removeDuplicates()
      .dropFirst()
      .sink([this](const std::vector<Uuid>&) { pinsChanged(); })
      .store(cancellables_);
  if (settings_.keepPinnedEntries) load();
}

PinKeeper::~PinKeeper() {
  cancellables_.clear();
  if (stopLoading_) *stopLoading_ = true;
  loading_.reset();
  if (pendingWrite_) {
    pendingWrite_.reset();
    setWanted(true, pinnedEntries());
  }
  // Writes not yet started are dropped; what they would have written is still wanted.
  writes_.clear();
  if (auto written = writeLatest(*shared_)) report(*written);
}

void PinKeeper::settingChanged(bool on) {
  if (on) {
    // The pins of this run are what to keep; whatever the file held before is not read.
    phase_ = Phase::ready;
    writeNow();
    return;
  }
  if (stopLoading_) *stopLoading_ = true;
  loading_.reset();
  pendingWrite_.reset();
  phase_ = Phase::off;
  removeFile();
}

void PinKeeper::pinsChanged() {
  if (restoring_) return;
  switch (phase_) {
    case Phase::off:
      return;
    case Phase::loading:
      changedWhileLoading_ = true;
      return;
    case Phase::ready:
      scheduleWrite();
      return;
  }
}

void PinKeeper::load() {
  phase_ = Phase::loading;
  changedWhileLoading_ = false;
  stopLoading_ = std::make_shared<std::atomic<bool>>(false);
  const std::int64_t budget = ClipboardMonitor::budget(settings_.maxItemSizeMB);
  // Decoding images takes a while: reading and classifying run off the event loop, touching
  // nothing of this keeper until the result is back.
  loading_ =
      background_.run([this, shared = shared_, stop = stopLoading_, budget, decoders = decoders_] {
        Loaded loaded = readBack(*shared, budget, decoders, *stop);
        return [this, loaded = std::move(loaded)]() mutable { finishLoading(std::move(loaded)); };
      });
}

PinKeeper::Loaded PinKeeper::readBack(Shared& shared, std::int64_t maxEntryBytes,
                                      const ContentDecoders& decoders,
                                      const std::atomic<bool>& stop) {
  Loaded loaded;
  PinnedEntriesFile::Contents contents;
  {
    const std::lock_guard access(shared.fileAccess);
    contents = shared.file.read(format::kMaxFileBytes);
  }
  if (contents.error) {
    loaded.problem = *contents.error;
    return loaded;
  }
  if (!contents.bytes) return loaded;
  format::Decoded decoded = format::decode(*contents.bytes, maxEntryBytes);
  contents.bytes.reset();  // the entries hold copies
  if (decoded.problem) {
    loaded.problem = "The pinned entries file " + *decoded.problem;
    return loaded;
  }
  loaded.overBudget = decoded.overBudget;
  for (format::Entry& entry : decoded.entries) {
    if (stop) return {};
    if (auto item =
            ClipboardItem::restore(std::move(entry.representations), entry.date, decoders)) {
      loaded.entries.push_back(std::move(*item));
    }
  }
  return loaded;
}

void PinKeeper::finishLoading(Loaded loaded) {
  auto self = std::move(loading_);  // ends its own handle once it has run
  stopLoading_.reset();
  phase_ = Phase::ready;
  if (loaded.problem) {
    kLog.error(*loaded.problem +
               "; no pinned entries were restored, and the file stays as it is "
               "until the pins change");
  }
  if (loaded.overBudget > 0) {
    kLog.error("Left out " + entriesText(loaded.overBudget) + " larger than the maximum item size");
  }
  restore(loaded.entries);
  if (changedWhileLoading_) scheduleWrite();
}

void PinKeeper::restore(const std::vector<ClipboardItem>& entries) {
  if (entries.empty()) return;
  restoring_ = true;
  // Oldest first, so that the history stays newest first; pinned as they come in, so that they
  // push no unpinned entry out. A copy of the same content already there gives way, as it
  // would to a capture, and passes its pin on.
  std::vector<std::size_t> byDate(entries.size());
  std::iota(byDate.begin(), byDate.end(), std::size_t{0});
  std::stable_sort(byDate.begin(), byDate.end(), [&](std::size_t a, std::size_t b) {
    return entries[a].date() < entries[b].date();
  });
  for (const std::size_t i : byDate) store_.addPinned(entries[i]);
  // The file's order, ahead of anything pinned while it was read.
  std::vector<Uuid> restored;
  for (const ClipboardItem& entry : entries) {
    if (store_.isPinned(entry.id())) restored.push_back(entry.id());
  }
  std::vector<Uuid> order = restored;
  for (const Uuid& id : store_.pinned.get()) {
    if (std::find(restored.begin(), restored.end(), id) == restored.end()) order.push_back(id);
  }
  if (order != store_.pinned.get()) store_.pinned = std::move(order);
  restoring_ = false;
  kLog.info("Restored " + entriesText(restored.size()));
}

void PinKeeper::scheduleWrite() {
  if (pendingWrite_) return;
  pendingWrite_ = queue_.post([this] {
    auto self = std::move(pendingWrite_);
    writeNow();
  });
}

void PinKeeper::writeNow() {
  pendingWrite_.reset();
  want(true, pinnedEntries());
}

void PinKeeper::removeFile() { want(false); }

bool PinKeeper::setWanted(bool keep, std::vector<format::Entry> entries) {
  const std::int64_t budget = ClipboardMonitor::budget(settings_.maxItemSizeMB);
  const std::lock_guard lock(shared_->mutex);
  shared_->wanted = Shared::Wanted{keep, std::move(entries), budget};
  return !std::exchange(shared_->queued, true);
}

void PinKeeper::want(bool keep, std::vector<format::Entry> entries) {
  if (!setWanted(keep, std::move(entries))) return;
  writes_.postInBackground(background_, [shared = shared_]() -> std::function<void()> {
    auto written = writeLatest(*shared);
    if (!written) return {};
    return [written = std::move(*written)] { report(written); };
  });
}

std::optional<PinKeeper::Written> PinKeeper::writeLatest(Shared& shared) {
  const std::lock_guard access(shared.fileAccess);
  std::optional<Shared::Wanted> wanted;
  {
    const std::lock_guard lock(shared.mutex);
    wanted = std::exchange(shared.wanted, std::nullopt);
    shared.queued = false;
  }
  if (!wanted) return std::nullopt;
  Written written;
  written.keep = wanted->keep;
  if (!wanted->keep) {
    written.error = shared.file.remove();
    return written;
  }
  format::Encoded encoded = format::encode(wanted->entries, wanted->maxEntryBytes);
  written.leftOut = encoded.leftOut;
  written.kept = wanted->entries.size() - encoded.leftOut;
  written.error = shared.file.replace(encoded.bytes);
  return written;
}

void PinKeeper::report(const Written& written) {
  if (written.error) {
    kLog.error((written.keep ? "Could not save the pinned entries: "
                             : "Could not delete the pinned entries: ") +
               *written.error);
    return;
  }
  if (!written.keep) {
    kLog.info("Deleted the file of pinned entries");
    return;
  }
  kLog.debug("Saved " + entriesText(written.kept));
  if (written.leftOut > 0) {
    kLog.error("Left " + entriesText(written.leftOut) +
               " out of the file: larger than the maximum item size, or past what the file "
               "holds");
  }
}

std::vector<format::Entry> PinKeeper::pinnedEntries() const {
  std::vector<format::Entry> entries;
  const auto& items = store_.items.get();
  for (const Uuid& id : store_.pinned.get()) {
    const auto found = std::find_if(items.begin(), items.end(),
                                    [&](const ClipboardItem& item) { return item.id() == id; });
    if (found != items.end()) entries.push_back({found->date(), found->representations()});
  }
  return entries;
}

}  // namespace ravelstash
