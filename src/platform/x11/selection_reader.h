// SelectionReader: reads one selection in the background, on an X connection and a thread of
// its own, so that an owner that takes its time holds up nothing else.
#pragma once

#include <xcb/xcb.h>

#include <memory>
#include <string>

#include "platform/pasteboard.h"
#include "platform/posix/capture_limits.h"
#include "platform/posix/worker_thread.h"

namespace ravelstash {

class SelectionReader {
 public:
  // Reads `selection` (an atom of the display, which all its clients share) of `displayName`.
  SelectionReader(std::string displayName, CaptureLimits limits, xcb_atom_t selection);
  ~SelectionReader();
  SelectionReader(const SelectionReader&) = delete;
  SelectionReader& operator=(const SelectionReader&) = delete;

  // Runs `job` on the content that `owner` gave the selection, if it still holds it by then;
  // the reads give none once another change comes. As Pasteboard::readInBackground.
  CancellationHandle read(Pasteboard::CaptureJob job, xcb_window_t owner);

  // Readable when a read has finished; `deliver` hands it on.
  int fileDescriptor() const { return thread_.fileDescriptor(); }
  void deliver() { thread_.deliver(); }

 private:
  class Connection;

  std::string displayName_;
  CaptureLimits limits_;
  xcb_atom_t selection_;
  // Used on the thread only, made there on first use.
  std::unique_ptr<Connection> connection_;
  // Declared last: stopped and joined first, while the connection it uses still exists.
  WorkerThread thread_;
};

}  // namespace ravelstash
