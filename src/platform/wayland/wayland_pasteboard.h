// WaylandPasteboard: a seat's clipboard as the program's Pasteboard, through the data-control
// protocols that let a privileged client watch and set the selection (ext-data-control-v1, or
// wlr-data-control where only that is offered).
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/pasteboard.h"
#include "platform/posix/capture_limits.h"
#include "platform/posix/worker_thread.h"
#include "platform/wayland/data_control.h"

struct wl_proxy;

namespace ravelstash {

class PipeWriters;
class WaylandConnection;

// How long background captures wait for owners; see CaptureLimits for why this long.
using WaylandCaptureLimits = CaptureLimits;

// Driven by the program's event loop: watch `fileDescriptor()` and `captureDescriptor()` for
// reading and call `processEvents()` and `deliverCaptures()`. Background captures read on a
// thread of their own; `types` and `pasteboardItems` block the calling thread within five
// seconds in all. Our own content is served from a writer thread, so that a reader that stops
// reading holds up nothing.
class WaylandPasteboard : public Pasteboard, public PasteboardContent {
 public:
  // On `connection`, which must outlive it. Null when the compositor offers no data-control
  // protocol or no seat (logged).
  static std::unique_ptr<WaylandPasteboard> open(
      WaylandConnection& connection, WaylandCaptureLimits limits = {},
      DataControl::Protocols protocols = DataControl::Protocols::newestOffered);
  ~WaylandPasteboard() override;
  WaylandPasteboard(const WaylandPasteboard&) = delete;
  WaylandPasteboard& operator=(const WaylandPasteboard&) = delete;

  // The protocol in use: "ext-data-control-v1" or "wlr-data-control-unstable-v1".
  const char* protocolName() const;

  int fileDescriptor() const;
  void processEvents();
  int captureDescriptor() const;
  void deliverCaptures();
  // The same for reads of the primary selection, which have a thread of their own.
  int selectionCaptureDescriptor() const;
  void deliverSelectionCaptures();

  // One more for every new selection the compositor announces, this program's own and empty
  // ones included. Current as of the call: costs one round trip.
  std::int64_t changeCount() override;
  CancellationHandle observeChanges(std::function<void()> changed) override;
  CancellationHandle readInBackground(CaptureJob job) override;
  // The offered types in the owner's order.
  std::vector<std::string> types() override;
  std::vector<std::unique_ptr<PasteboardItem>> pasteboardItems() override;
  bool isCurrent() override { return true; }
  // The selection became empty without this program clearing it. On Wayland a program that
  // quits and one that clears on purpose look the same.
  bool ownerLeftAt(std::int64_t changeCount) override;
  // Wayland has no handover between a quitting program and a clipboard manager: null.
  CancellationHandle offerToKeepContent(KeepRequest request) override;
  void clearContents() override;
  void writeObjects(const std::vector<std::vector<Representation>>& items) override;
  bool offerClipboardAsPrimary() override;
  // Null where data-control gives no primary selection (KWin 5, wlr-data-control version 1).
  PrimarySelection* primarySelection() override;

 private:
  struct Offer;
  struct Source;
  class Content;
  class Item;
  class Events;
  class Primary;

  WaylandPasteboard(WaylandConnection& connection, WaylandCaptureLimits limits);
  void onSelection(wl_proxy* offer);
  void onSend(wl_proxy* source, const std::string& type, int fd);
  void onCancelled(wl_proxy* source);
  // Our source holds the selection, and no newer selection came.
  bool ownsSelection() const;
  Source* makeSource(const std::vector<Representation>& entry);
  std::shared_ptr<Offer> takeOffer(wl_proxy* offer);
  // Destroys the offers no capture reads any more.
  void retireOffers(bool all);

  WaylandConnection& connection_;
  WaylandCaptureLimits limits_;
  std::unique_ptr<Events> events_;
  std::unique_ptr<DataControl> control_;
  // Written on the main thread, read by captures to see whether their content is still current.
  std::atomic<std::int64_t> changeCount_{0};
  std::function<void()> changed_;
  bool clearing_ = false;  // our own clearContents is under way
  bool toldOfNoHandover_ = false;
  // For ownerLeftAt: the latest changes, each with whether it was an owner going.
  std::deque<std::pair<std::int64_t, bool>> recentChanges_;
  std::vector<std::shared_ptr<Offer>> announced_;  // not yet named by a selection event
  std::shared_ptr<Offer> current_;                 // the selection's offer; null when empty
  std::vector<std::shared_ptr<Offer>> retired_;    // destroyed once no capture holds them
  std::vector<std::unique_ptr<Source>> sources_;   // ours, until the compositor cancels them
  Source* clipboardSource_ = nullptr;
  std::int64_t clipboardSourceCount_ = -1;  // the change our clipboard source made
  Source* primarySource_ = nullptr;
  // Whether the compositor has told the primary selection, and so can take one.
  bool primaryTold_ = false;
  bool primaryAvailable_ = false;
  std::unique_ptr<PipeWriters> writers_;
  std::unique_ptr<Primary> primary_;
  // An eventfd written at every new selection: it wakes a background read waiting on an owner
  // whose content is no longer the clipboard's.
  int changeNotice_ = -1;
  // Declared last: stopped and joined first, while what its captures use still exists.
  WorkerThread captureThread_;
};

}  // namespace ravelstash
