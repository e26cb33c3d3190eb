/*
 * Runs capture jobs on a worker thread against an X connection of its own, opened by the first job
 * that needs it and kept for the following ones. Each job gets a SelectionContent whose reads
 * count as current only while the expected owner holds the selection, no stop was requested and
 * the watcher's change count stands still.
 */
#include "platform/x11/selection_reader.h"

#include "platform/log.h"
#include "platform/x11/selection_content.h"
#include "platform/x11/selection_requestor.h"
#include "platform/x11/selection_watcher.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/xcb_ptr.h"

namespace ravelstash {
namespace {

constexpr Logger kLogger{"pasteboard"};

}  // namespace

class SelectionReader::Connection {
 public:
  static std::unique_ptr<Connection> open(const std::string& displayName, CaptureLimits limits,
                                          xcb_atom_t selection) {
    auto connection = X11Connection::open(displayName);
    if (!connection) return nullptr;
    auto watcher = SelectionWatcher::create(*connection, selection);
    if (!watcher) return nullptr;
    // The constructor is private, which std::make_unique could not reach.
    return std::unique_ptr<Connection>(
        new Connection(std::move(connection), std::move(watcher), limits, selection));
  }

  std::function<void()> capture(const WorkerThread::Stop& stop, const Pasteboard::CaptureJob& job,
                                xcb_window_t owner) {
    connection_->setWakeDescriptor(stop.wakeDescriptor());
    xcb_connection_t* c = connection_->get();
    const XcbPtr<xcb_get_selection_owner_reply_t> current{
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection_), nullptr)};
    // Every change made before the answer is counted by now, and one after it ends the reads.
    connection_->processEvents();
    // Taken after the owner's reply and the events before it. If the count is 3 here, a later
    // change makes it 4 and the comparison below fails from then on.
    const std::int64_t count = watcher_->changeCount();
    // Another owner already: the change asked for is gone, and the newer one has its own look.
    const bool same = current && current->owner == owner;
    SelectionContent content(
        *connection_, requestor_,
        [this, &stop, count, same] {
          // The cheap tests come first: without XFixes, changeCount() costs a round trip to the
          // server.
          return same && !stop.requested() && watcher_->changeCount() == count;
        },
        [this] { connection_->processEvents(); }, limits_.captureTimeLimit);
    // `content` and the callbacks in it refer to this call's locals, so the function the job
    // returns must not hold on to them.
    return job(content);
  }

 private:
  Connection(std::unique_ptr<X11Connection> connection, std::unique_ptr<SelectionWatcher> watcher,
             CaptureLimits limits, xcb_atom_t selection)
      : connection_(std::move(connection)),
        watcher_(std::move(watcher)),
        requestor_(*connection_, limits.answerTimeout, limits.stallTimeout, selection),
        limits_(limits),
        selection_(selection) {}

  // The order matters: the watcher and the requestor use the connection, so they are declared
  // after it and destroyed before it.
  std::unique_ptr<X11Connection> connection_;
  std::unique_ptr<SelectionWatcher> watcher_;
  SelectionRequestor requestor_;
  CaptureLimits limits_;
  xcb_atom_t selection_;
};

SelectionReader::SelectionReader(std::string displayName, CaptureLimits limits,
                                 xcb_atom_t selection)
    : displayName_(std::move(displayName)), limits_(limits), selection_(selection) {}

SelectionReader::~SelectionReader() { thread_.stop(); }

CancellationHandle SelectionReader::read(Pasteboard::CaptureJob job, xcb_window_t owner) {
  return thread_.runStoppable(
      [this, owner, job = std::move(job)](const WorkerThread::Stop& stop) -> std::function<void()> {
        // A failed open leaves this null, so the next read tries again.
        if (!connection_) connection_ = Connection::open(displayName_, limits_, selection_);
        if (!connection_) {
          kLogger.error("Cannot open the capture's connection to the X display");
          return nullptr;
        }
        // Runs on the worker thread.
        return connection_->capture(stop, job, owner);
      });
}

}  // namespace ravelstash
