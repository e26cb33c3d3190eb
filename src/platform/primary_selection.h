// PrimarySelection: the text selected with the mouse, which the middle button pastes, as the
// selection monitor watches and sets it.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/main_queue.h"
#include "platform/pasteboard.h"
#include "platform/representation.h"

namespace ravelstash {

class PrimarySelection {
 public:
  virtual ~PrimarySelection() = default;

  // Changes whenever another program sets the selection or empties it; this program's own
  // writes and clearings leave it as it is, so that what it offers is never read back.
  virtual std::int64_t changeCount() = 0;

  // Calls `changed` on the main thread, from the event loop, whenever another program may have
  // changed the selection, until the handle goes. Null when the platform cannot tell: the
  // caller then looks at `changeCount` now and then.
  [[nodiscard]] virtual CancellationHandle observeChanges(std::function<void()> changed) = 0;

  // As the clipboard's: runs `job` off the main thread on the content of the change counted
  // last, with the same deadlines and byte budget a clipboard read has.
  [[nodiscard]] virtual CancellationHandle readInBackground(Pasteboard::CaptureJob job) = 0;

  // Who set the selection counted last, where the platform tells (the same value for the same
  // program's window); 0 where it cannot.
  virtual std::uint64_t owner() = 0;

  // Whether the user may still be making the selection (a pointer button is held); false where
  // the platform cannot tell.
  virtual bool isBeingMade() = 0;

  // Offers `entry` as the selection, this program's own, until another program sets one.
  virtual void write(const std::vector<Representation>& entry) = 0;
};

}  // namespace ravelstash
