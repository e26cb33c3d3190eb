// SelectionMonitor: as the settings ask, records the text the user selects (the primary
// selection) once the selection is finished, and keeps the clipboard and the selection in step.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "capture/capture_job.h"
#include "capture/clipboard_item.h"
#include "capture/uuid.h"
#include "platform/main_queue.h"
#include "platform/representation.h"
#include "settings/observable.h"

namespace ravelstash {

class ClipboardMonitor;
class HistoryStore;
class PrimarySelection;
class Settings;

class SelectionMonitor {
 public:
  // A selection is read once it has not changed for this long: a drag or Shift+arrows change it
  // many times a second, and each step is not worth a read.
  static constexpr Seconds kRest{0.3};
  // While a pointer button is held the drag may go on; looked at again this often.
  static constexpr Seconds kHeldCheck{0.1};
  // Unchanged for this long, it counts as finished even with a button held.
  static constexpr Seconds kHeldRest{1.5};
  // A selection that grows or shrinks within this long of its last entry replaces that entry.
  static constexpr Seconds kStepWindow{5.0};

  // Writes to the clipboard go through `clipboard`, as its own; entries go to `store`.
  SelectionMonitor(PrimarySelection& selection, ClipboardMonitor& clipboard, HistoryStore& store,
                   Settings& settings, MainQueue& queue);
  ~SelectionMonitor();
  SelectionMonitor(const SelectionMonitor&) = delete;
  SelectionMonitor& operator=(const SelectionMonitor&) = delete;

  // Follows the two settings from now on: the selection is watched while either is on, and
  // nothing of it is read while both are off. A second call does nothing.
  void start();

  // A read of the selection has not come back yet.
  bool isBusy() const { return capture_ != nullptr; }

 private:
  struct Recorded {
    Uuid id;
    std::uint64_t owner;
    std::string text;
    std::chrono::steady_clock::time_point at;
  };

  void watch(bool on);
  void changed();  // the selection changed: the rest starts over
  void settle();   // the rest is over
  void checkForChanges();
  void finishCapture(CaptureOutcome outcome, std::optional<ClipboardItem> item,
                     std::uint64_t owner);
  void record(ClipboardItem item, std::string text, std::uint64_t owner);
  void clipboardChanged(const ClipboardItem::Representations& content);

  PrimarySelection& selection_;
  ClipboardMonitor& clipboard_;
  HistoryStore& store_;
  Settings& settings_;
  MainQueue& queue_;
  bool started_ = false;
  bool watching_ = false;
  bool writingClipboard_ = false;  // the selection is going to the clipboard
  std::int64_t lastChangeCount_ = 0;
  std::int64_t polledChangeCount_ = 0;
  std::chrono::steady_clock::time_point lastChange_;
  // The entry the selection made last, while a grown or shrunk one may take its place.
  std::optional<Recorded> recorded_;
  Cancellables cancellables_;
  // Last: their work runs on this monitor and is dropped before the rest goes.
  CancellationHandle changes_;  // the selection's reports of changes
  CancellationHandle timer_;    // where it makes none
  CancellationHandle rest_;
  CancellationHandle capture_;
};

}  // namespace ravelstash
