// X11PrimarySelection: the X11 PRIMARY selection as the program's PrimarySelection, on the
// clipboard's connection and served by the same kind of owner.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/posix/capture_limits.h"
#include "platform/primary_selection.h"
#include "platform/x11/selection_owner.h"
#include "platform/x11/selection_reader.h"
#include "platform/x11/selection_watcher.h"

namespace ravelstash {

class X11Connection;

// Its events come through `connection`'s: whoever processes them drives it. Background reads
// run on a connection and thread of their own: watch `captureDescriptor()` for reading and call
// `deliverCaptures()`.
class X11PrimarySelection : public PrimarySelection {
 public:
  // On `connection`, which must outlive it, of display `displayName`. Null when the connection
  // fails.
  static std::unique_ptr<X11PrimarySelection> create(X11Connection& connection,
                                                     std::string displayName, CaptureLimits limits);
  ~X11PrimarySelection() override;
  X11PrimarySelection(const X11PrimarySelection&) = delete;
  X11PrimarySelection& operator=(const X11PrimarySelection&) = delete;

  int captureDescriptor() const { return reader_.fileDescriptor(); }
  void deliverCaptures() { reader_.deliver(); }

  // Current as of the call: costs one round trip.
  std::int64_t changeCount() override;
  // Null on a server without XFixes.
  CancellationHandle observeChanges(std::function<void()> changed) override;
  CancellationHandle readInBackground(Pasteboard::CaptureJob job) override;
  // The owner's window.
  std::uint64_t owner() override { return watcher_->lastOwner(); }
  // A pointer button is down: a drag may still be growing the selection.
  bool isBeingMade() override;
  void write(const std::vector<Representation>& entry) override;

  // Whether we serve the selection, as of the events handled so far.
  bool owns() const { return owner_.owns(); }
  // Leaves the selection without an owner, if it is ours: no change either.
  void releaseOurs();
  void dropStalledTransfers() { owner_.dropStalledTransfers(); }

 private:
  X11PrimarySelection(X11Connection& connection, std::unique_ptr<SelectionWatcher> watcher,
                      std::string displayName, CaptureLimits limits);
  // Counts the owners the watcher saw since the last call that are not this program.
  void catchUp();

  X11Connection& connection_;
  std::unique_ptr<SelectionWatcher> watcher_;
  SelectionOwner owner_;
  std::int64_t watched_ = 0;  // the watcher's count as of the last catchUp
  std::int64_t changeCount_ = 0;
  bool releasing_ = false;
  std::function<void()> changed_;
  SelectionReader reader_;  // last: its reads end before the rest goes
};

}  // namespace ravelstash
