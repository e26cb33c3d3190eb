/*
 * Serves and follows the PRIMARY selection, keeping a change count that leaves out this program's
 * own writes and releases. The watcher counts owners as events on the shared connection are
 * processed; its callback runs catchUp, which turns that count into changeCount_ and decides
 * whether the observer is called. Writing and releasing go through owner_, then process events at
 * once so that their notifications are absorbed there. Background reads go through reader_
 * instead.
 */
#include "platform/x11/x11_primary_selection.h"

#include "platform/log.h"
#include "platform/x11/selection_watcher.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/xcb_ptr.h"

namespace ravelstash {
namespace {

constexpr Logger kLogger{"pasteboard"};

// The pointer mask also carries modifier keys: Shift with button 1 is 0x0101 and leaves 0x0100
// here, Shift alone is 0x0001 and leaves 0.
constexpr std::uint16_t kButtonMasks = XCB_KEY_BUT_MASK_BUTTON_1 | XCB_KEY_BUT_MASK_BUTTON_2 |
                                       XCB_KEY_BUT_MASK_BUTTON_3 | XCB_KEY_BUT_MASK_BUTTON_4 |
                                       XCB_KEY_BUT_MASK_BUTTON_5;

}  // namespace

std::unique_ptr<X11PrimarySelection> X11PrimarySelection::create(X11Connection& connection,
                                                                 std::string displayName,
                                                                 CaptureLimits limits) {
  std::unique_ptr<SelectionWatcher> watcher =
      SelectionWatcher::create(connection, XCB_ATOM_PRIMARY);
  if (!watcher) return nullptr;
  return std::unique_ptr<X11PrimarySelection>(
      new X11PrimarySelection(connection, std::move(watcher), std::move(displayName), limits));
}

// watched_ is read through watcher_, so watcher_ must stay declared before it. Starting from the
// watcher's present count keeps earlier owners from counting as a change.
X11PrimarySelection::X11PrimarySelection(X11Connection& connection,
                                         std::unique_ptr<SelectionWatcher> watcher,
                                         std::string displayName, CaptureLimits limits)
    : connection_(connection),
      watcher_(std::move(watcher)),
      owner_(connection, XCB_ATOM_PRIMARY),
      watched_(watcher_->changeCount()),
      reader_(std::move(displayName), limits, XCB_ATOM_PRIMARY) {
  watcher_->onChange = [this] {
    const std::int64_t before = changeCount_;
    catchUp();
    if (changeCount_ != before && changed_) changed_();
  };
}

// The callback captures this, and watcher_ is destroyed after changed_, so it must be unhooked
// first.
X11PrimarySelection::~X11PrimarySelection() { watcher_->onChange = nullptr; }

// Several owners since the last call add one: from watched_ 4 to 6 with another program last,
// changeCount_ rises by 1.
void X11PrimarySelection::catchUp() {
  const std::int64_t watched = watcher_->changeCount();
  if (watched == watched_) return;
  watched_ = watched;
  if (!releasing_ && watcher_->lastOwner() != connection_.window()) ++changeCount_;
}

std::int64_t X11PrimarySelection::changeCount() {
  connection_.sync();
  connection_.processEvents();
  catchUp();
  return changeCount_;
}

// There is one slot: a later observer replaces the earlier.
CancellationHandle X11PrimarySelection::observeChanges(std::function<void()> changed) {
  if (!watcher_->reportsChanges()) return nullptr;
  changed_ = std::move(changed);
  return clearingOnCancel(changed_);
}

CancellationHandle X11PrimarySelection::readInBackground(Pasteboard::CaptureJob job) {
  return reader_.read(std::move(job), watcher_->lastOwner());
}

bool X11PrimarySelection::isBeingMade() {
  xcb_connection_t* c = connection_.get();
  const XcbPtr<xcb_query_pointer_reply_t> pointer{
      xcb_query_pointer_reply(c, xcb_query_pointer(c, connection_.window()), nullptr)};
  connection_.processEvents();  // what came meanwhile must not wait unseen in xcb's queue
  // Without a reply, no selection counts as being made.
  return pointer && (pointer->mask & kButtonMasks) != 0;
}

void X11PrimarySelection::write(const std::vector<Representation>& entry) {
  if (entry.empty()) return;
  if (!owner_.own(entry)) kLogger.error("Could not take ownership of the primary selection");
  connection_.processEvents();
  catchUp();
}

void X11PrimarySelection::releaseOurs() {
  connection_.processEvents();  // a newer owner's stays
  if (!owner_.owns()) return;
  // Its notification is queued once release returns: our own, no change.
  releasing_ = true;
  owner_.release();
  connection_.processEvents();
  // Reset only after the events are processed: catchUp runs inside that call and takes in the new
  // watcher count without raising changeCount_.
  releasing_ = false;
}

}  // namespace ravelstash
