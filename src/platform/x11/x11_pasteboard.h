// X11Pasteboard: the X11 CLIPBOARD selection as the program's Pasteboard, on its own connection.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/pasteboard.h"
#include "platform/posix/capture_limits.h"
#include "platform/x11/clipboard_manager_selection.h"
#include "platform/x11/selection_owner.h"
#include "platform/x11/selection_reader.h"
#include "platform/x11/selection_requestor.h"

namespace ravelstash {

class SelectionContent;
class SelectionWatcher;
class X11Connection;
class X11PrimarySelection;

// How long background captures wait for owners.
using X11CaptureLimits = CaptureLimits;

// Driven by the program's event loop: watch `fileDescriptor()` for reading and call
// `processEvents()` whenever it is readable, and `captureDescriptor()` likewise with
// `deliverCaptures()`. Every other call drains what it leaves queued, so nothing waits unseen in
// xcb's queue. Background captures read on a connection and thread of their own; the reads of
// `types` and `pasteboardItems` block the calling thread, each within its deadlines.
class X11Pasteboard : public Pasteboard, public PasteboardContent {
 public:
  using Clock = std::chrono::steady_clock;

  // Connects to `displayName` (empty: $DISPLAY). Null when there is no display; the reason is
  // logged. A server without XFixes gives no reports of changes.
  static std::unique_ptr<X11Pasteboard> open(const std::string& displayName,
                                             X11CaptureLimits limits = {});
  ~X11Pasteboard() override;
  X11Pasteboard(const X11Pasteboard&) = delete;
  X11Pasteboard& operator=(const X11Pasteboard&) = delete;

  // The connection's socket: readable when the server has sent something.
  int fileDescriptor() const;
  // Handles everything pending without blocking: requests for our own content, the next
  // chunks of INCR transfers we serve, notifications of clipboard changes; and forgets INCR
  // transfers whose requestor stopped reading (a silent requestor sends no event, so the
  // program's calls, which come here too, are what time them out).
  void processEvents();
  // Readable when a background capture has finished; `deliverCaptures` hands it on. The primary
  // selection's captures have a descriptor of their own.
  int captureDescriptor() const;
  void deliverCaptures();

  // One more for every new CLIPBOARD owner (this program included) and every owner that left.
  // Current as of the call: costs one round trip to the server.
  std::int64_t changeCount() override;
  // Called from inside this pasteboard's event handling, whichever call it runs in.
  CancellationHandle observeChanges(std::function<void()> changed) override;
  // Owners may take their time here: the program does not wait for them.
  CancellationHandle readInBackground(CaptureJob job) override;
  // The owner's targets in its order, protocol targets left out, read once per change.
  std::vector<std::string> types() override;
  // One item (a selection holds one). Its reads share five seconds in all; once that is spent,
  // or once the owner left one read unanswered, the remaining reads give none at once.
  std::vector<std::unique_ptr<PasteboardItem>> pasteboardItems() override;
  bool isCurrent() override { return true; }  // the calls above read the current content
  bool ownerLeftAt(std::int64_t changeCount) override;
  // Through the CLIPBOARD_MANAGER selection, which GTK, Qt and Chromium programs hand their
  // content to when they quit.
  CancellationHandle offerToKeepContent(KeepRequest request) override;
  // Leaves the clipboard without an owner: empty, and a change.
  void clearContents() override;
  // Owns the clipboard with the entry, unless it has no representation at all.
  void writeObjects(const std::vector<std::vector<Representation>>& items) override;
  // Owns PRIMARY with the entry we serve as CLIPBOARD: our own, no change of the primary
  // selection either.
  bool offerClipboardAsPrimary() override;
  // Its events are processed with the clipboard's.
  PrimarySelection* primarySelection() override;
  X11PrimarySelection& primary() { return *primary_; }
  // Whether this program owns the clipboard, as of the events handled so far.
  bool ownsClipboard() const;

 private:
  class Observation;
  class KeepOffer;

  X11Pasteboard(std::string displayName, X11CaptureLimits limits,
                std::unique_ptr<X11Connection> connection,
                std::unique_ptr<SelectionWatcher> watcher,
                std::unique_ptr<X11PrimarySelection> primary);
  SelectionContent& contentOf(std::int64_t changeCount);

  std::string displayName_;
  X11CaptureLimits limits_;
  std::unique_ptr<X11Connection> connection_;
  std::unique_ptr<SelectionWatcher> watcher_;
  SelectionRequestor requestor_;
  // Ours only while a paste needs it, until the next clearing, or while it is kept in step.
  std::unique_ptr<X11PrimarySelection> primary_;
  SelectionOwner owner_;
  ClipboardManagerSelection manager_;
  bool toldOfOtherManager_ = false;
  std::int64_t contentCount_ = -1;
  std::unique_ptr<SelectionContent> content_;  // the content of change contentCount_
  // Declared last: its reads end first.
  SelectionReader reader_;
};

}  // namespace ravelstash
