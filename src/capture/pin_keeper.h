// PinKeeper: while the user wants it, keeps the pinned entries across runs: reads them back at
// start and writes them whenever the pins change.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "capture/clipboard_item.h"
#include "capture/pinned_entries_format.h"
#include "platform/background_queue.h"
#include "platform/deferred_work.h"
#include "platform/main_queue.h"
#include "settings/observable.h"

namespace ravelstash {

class HistoryStore;
class PinnedEntriesFile;
class Settings;

class PinKeeper {
 public:
  // With the setting on, reading the file starts at once on `background`, where every write
  // goes too, one at a time. `file` and the decoders must outlive the work queued there.
  PinKeeper(HistoryStore& store, Settings& settings, PinnedEntriesFile& file, MainQueue& queue,
            BackgroundQueue& background, const ContentDecoders& decoders);
  // Writes what is still to be written, on this thread, so that the pins of the last moment
  // are not lost when the program ends.
  ~PinKeeper();
  PinKeeper(const PinKeeper&) = delete;
  PinKeeper& operator=(const PinKeeper&) = delete;

 private:
  enum class Phase { off, loading, ready };
  struct Shared;
  struct Loaded;
  struct Written;

  void settingChanged(bool on);
  void pinsChanged();
  void load();
  void finishLoading(Loaded loaded);
  void restore(const std::vector<ClipboardItem>& entries);
  // Gathers the changes of one turn of the event loop into one write.
  void scheduleWrite();
  void writeNow();
  void removeFile();
  // Makes `keep` (with `entries`) the state to write; whether a write must be queued for it.
  bool setWanted(bool keep, std::vector<pinned_entries_format::Entry> entries);
  // The same, queueing the write unless one is waiting.
  void want(bool keep, std::vector<pinned_entries_format::Entry> entries = {});
  std::vector<pinned_entries_format::Entry> pinnedEntries() const;

  static Loaded readBack(Shared& shared, std::int64_t maxEntryBytes,
                         const ContentDecoders& decoders, const std::atomic<bool>& stop);
  static std::optional<Written> writeLatest(Shared& shared);
  static void report(const Written& written);

  HistoryStore& store_;
  Settings& settings_;
  MainQueue& queue_;
  BackgroundQueue& background_;
  ContentDecoders decoders_;
  std::shared_ptr<Shared> shared_;  // with the work on `background_`, which may outlive this
  Phase phase_ = Phase::off;
  bool changedWhileLoading_ = false;
  bool restoring_ = false;  // the changes are the file's own entries coming back
  std::shared_ptr<std::atomic<bool>> stopLoading_;
  CancellationHandle loading_;
  CancellationHandle pendingWrite_;
  Cancellables cancellables_;
  DeferredWork writes_;  // last: dropped first, before what their results use
};

}  // namespace ravelstash
