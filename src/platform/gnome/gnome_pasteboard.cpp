/*
 * Reads the clipboard and the primary selection through the shell extension, and writes them
 * through Xwayland when there is one, otherwise through the extension with a single type. Each
 * reported change reaches onChange on the event loop, which stores its serial and types, passes
 * over this program's own changes, and for others raises a count and signals an eventfd.
 * Background captures work from copies of that state and stop being current once the count moves.
 * The two selections have separate threads, counts and eventfds.
 */
#include "platform/gnome/gnome_pasteboard.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>

#include "platform/content/own_entry.h"
#include "platform/log.h"
#include "platform/posix/pipe_read.h"
#include "platform/primary_selection.h"
#include "platform/x11/x11_pasteboard.h"
#include "platform/x11/x11_primary_selection.h"

namespace ravelstash {
namespace {

using Clock = std::chrono::steady_clock;
using Selection = ShellExtensionClient::Selection;

constexpr Logger kLogger{"pasteboard"};

// How long the reads of `types` and `pasteboardItems` may block the calling thread in all.
constexpr auto kBlockingCaptureTimeLimit = std::chrono::seconds(5);
// Enough to tell a quit from a replacement for the changes the monitor has yet to look at.
constexpr std::size_t kRememberedChanges = 64;

// One type of the content of one change, read through the extension.
class ExtensionItem : public PasteboardItem {
 public:
  ExtensionItem(ShellExtensionClient& client, Selection selection, std::uint64_t serial,
                std::vector<std::string> types, CaptureLimits limits, Clock::duration timeLimit,
                WakeDescriptors wake, std::function<bool()> stillCurrent)
      : client_(client),
        selection_(selection),
        serial_(serial),
        types_(std::move(types)),
        limits_(limits),
        wake_(wake),
        stillCurrent_(std::move(stillCurrent)) {
    // One deadline covers all reads of this item: a slow first type leaves less time for those
    // after it.
    budget_.deadline = Clock::now() + timeLimit;
  }

  std::vector<std::string> types() override { return types_; }

  std::optional<Bytes> dataForType(const std::string& type, std::int64_t maxLength) override {
    // A type that the change did not list is refused without asking the extension.
    if (std::find(types_.begin(), types_.end(), type) == types_.end()) return std::nullopt;
    return readThroughPipe([&](int writeEnd) { client_.read(selection_, serial_, type, writeEnd); },
                           type, maxLength, limits_, budget_, wake_, stillCurrent_);
  }

 private:
  ShellExtensionClient& client_;
  Selection selection_;
  std::uint64_t serial_;
  std::vector<std::string> types_;
  CaptureLimits limits_;
  ReadBudget budget_;
  WakeDescriptors wake_;
  std::function<bool()> stillCurrent_;
};

}  // namespace

// Another program's content of one selection as of one change.
class GnomePasteboard::Content : public PasteboardContent {
 public:
  Content(ShellExtensionClient& client, Selection selection, std::uint64_t serial,
          std::vector<std::string> types, CaptureLimits limits, Clock::duration timeLimit,
          WakeDescriptors wake, std::function<bool()> stillCurrent)
      : client_(client),
        selection_(selection),
        serial_(serial),
        types_(std::move(types)),
        limits_(limits),
        timeLimit_(timeLimit),
        wake_(wake),
        stillCurrent_(std::move(stillCurrent)) {}

  std::vector<std::string> types() override { return types_; }

  std::vector<std::unique_ptr<PasteboardItem>> pasteboardItems() override {
    std::vector<std::unique_ptr<PasteboardItem>> items;
    // An outdated change gives no items, the same as an empty selection.
    if (types_.empty() || !stillCurrent_()) return items;
    // One item carries all the types. Its time limit starts here, when the item is made, and not
    // when the Content is.
    items.push_back(std::make_unique<ExtensionItem>(client_, selection_, serial_, types_, limits_,
                                                    timeLimit_, wake_, stillCurrent_));
    return items;
  }

  bool isCurrent() override { return stillCurrent_(); }

 private:
  ShellExtensionClient& client_;
  Selection selection_;
  std::uint64_t serial_;
  std::vector<std::string> types_;
  CaptureLimits limits_;
  Clock::duration timeLimit_;
  WakeDescriptors wake_;
  std::function<bool()> stillCurrent_;
};

// The session's primary selection: told and read through the extension as the clipboard is, on
// a thread of its own; written through Xwayland, where the extension's one type would not do.
class GnomePasteboard::Primary : public PrimarySelection {
 public:
  explicit Primary(GnomePasteboard& pasteboard)
      : p_(pasteboard), changeNotice_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
  ~Primary() override {
    // A running capture still uses the eventfd, so the thread has to end before the descriptor is
    // closed.
    captureThread_.stop();
    if (changeNotice_ >= 0) close(changeNotice_);
  }

  int captureDescriptor() const { return captureThread_.fileDescriptor(); }
  void deliverCaptures() { captureThread_.deliver(); }

  // The extension's reports come through the event loop: counted as they are handled.
  std::int64_t changeCount() override { return changeCount_.load(); }

  CancellationHandle observeChanges(std::function<void()> changed) override {
    // There is room for one observer: a second call replaces the first.
    changed_ = std::move(changed);
    return clearingOnCancel(changed_);
  }

  CancellationHandle readInBackground(Pasteboard::CaptureJob job) override {
    // Count, serial and types are taken together on the event loop, where onChange sets them. The
    // worker gets copies, so it works on one change as a whole and never reads serial_ or types_
    // itself.
    const std::int64_t count = changeCount_.load();
    return captureThread_.runStoppable(
        [this, count, serial = serial_, types = types_,
         job = std::move(job)](const WorkerThread::Stop& stop) -> std::function<void()> {
          Content content(
              *p_.client_, Selection::primary, serial, types, p_.limits_,
              p_.limits_.captureTimeLimit, {stop.wakeDescriptor(), changeNotice_},
              [this, &stop, count] { return !stop.requested() && changeCount_.load() == count; });
          // The Content ends with this call, so the function that the job returns must not refer
          // to it.
          return job(content);
        });
  }

  std::uint64_t owner() override { return 0; }

  // The shell knows the buttons: its pointer's mask, Clutter's, has X's button bits.
  bool isBeingMade() override {
    // Bits 8 to 12 stand for buttons 1 to 5; with the first one held, the mask contains 0x100.
    constexpr std::uint32_t kButtonMasks = 0x1f00;
    const std::optional<std::uint32_t> modifiers = p_.client_->modifiers();
    // No answer from the shell counts as no button held.
    return modifiers && (*modifiers & kButtonMasks) != 0;
  }

  void write(const std::vector<Representation>& entry) override {
    if (entry.empty()) return;
    if (p_.x11_) {
      p_.x11_->primary().write(entry);
      return;
    }
    const Representation& first = entry.front();
    // The serial marks our own change: if it is 12, reports up to 12 are taken as ours and 13 is
    // another program's.
    ownSerial_ = p_.client_->set(Selection::primary, first.type, std::string(first.data.view()));
  }

  void onChange(const ShellExtensionClient::Change& change) {
    if (p_.x11_) p_.x11_->processEvents();
    // Stored before the test for our own changes, because that test compares this serial.
    serial_ = change.serial;
    types_ = change.types;
    // Ours: what we offered through Xwayland, or the change our own setting made.
    if (p_.x11_ ? p_.x11_->primary().owns() : ownSerial_ && serial_ <= *ownSerial_) return;
    ownSerial_.reset();
    // The count rises before the eventfd is signalled, so that a read woken by it already finds
    // its content outdated.
    ++changeCount_;
    const std::uint64_t one = 1;
    // The result is dropped: whether content is current depends on the count, and this only wakes
    // a reader that is waiting.
    [[maybe_unused]] const auto woken = ::write(changeNotice_, &one, sizeof one);
    if (changed_) changed_();
  }

 private:
  GnomePasteboard& p_;
  std::uint64_t serial_ = 0;
  std::vector<std::string> types_;
  std::optional<std::uint64_t> ownSerial_;
  // Atomic because captures compare it on their thread while the event loop raises it.
  std::atomic<std::int64_t> changeCount_{0};
  std::function<void()> changed_;
  int changeNotice_ = -1;
  // Declared last: stopped and joined first, while what its reads use still exists.
  WorkerThread captureThread_;
};

std::unique_ptr<GnomePasteboard> GnomePasteboard::open(const QDBusConnection& bus,
                                                       std::unique_ptr<X11Pasteboard> x11,
                                                       CaptureLimits limits,
                                                       ShellExtensionClient::Problem& problem) {
  std::unique_ptr<GnomePasteboard> pasteboard(new GnomePasteboard(std::move(x11), limits));
  // The callback needs an address that stays valid when the unique_ptr is handed to the caller.
  // The object is built before connecting, so a report finds primary_ in place.
  GnomePasteboard* self = pasteboard.get();
  pasteboard->client_ = ShellExtensionClient::connect(
      bus, [self](const ShellExtensionClient::Change& change) { self->onChange(change); }, problem);
  // Reading has no other way than the client, so without it there is no pasteboard, even if
  // Xwayland is there.
  if (!pasteboard->client_) return nullptr;
  if (!pasteboard->x11_) {
    kLogger.info(
        "No Xwayland to write the clipboard through: an entry goes back with its first type "
        "only");
  }
  return pasteboard;
}

// Primary's constructor only stores the reference, so it can be given a pasteboard that is still
// being built.
GnomePasteboard::GnomePasteboard(std::unique_ptr<X11Pasteboard> x11, CaptureLimits limits)
    : x11_(std::move(x11)),
      limits_(limits),
      primary_(std::make_unique<Primary>(*this)),
      changeNotice_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

GnomePasteboard::~GnomePasteboard() {
  // Captures on both threads use the client, so both threads end before it is released: this one
  // here, the primary selection's in Primary's destructor.
  captureThread_.stop();
  primary_.reset();
  client_.reset();
  if (changeNotice_ >= 0) close(changeNotice_);
}

bool GnomePasteboard::holdsOurs() const {
  // An entry alone is not enough, as another program may have replaced it since. Through the
  // extension, an own serial of 7 holds while serial_ is at most 7 and ends with 8.
  if (!ownEntry_) return false;
  // Through the extension: until a newer change than our write's has been told.
  return x11_ ? x11_->ownsClipboard() : ownSerial_ && serial_ <= *ownSerial_;
}

void GnomePasteboard::onChange(const ShellExtensionClient::Change& change) {
  if (change.selection == Selection::primary) {
    primary_->onChange(change);
    return;
  }
  // A program that took the clipboard from us on Xwayland has told us so by now.
  if (x11_) x11_->processEvents();
  // Stored even if the change proves to be ours, since holdsOurs compares this serial with that of
  // our write.
  serial_ = change.serial;
  types_ = change.types;
  // Mutter tells of our write, and of what it does with the content it replaced, as it gets to
  // them; this program's writes were counted when they were made.
  if (holdsOurs()) return;
  // After clearContents, an empty clipboard or kept content is only the result of our clearing,
  // which was counted there. Anything else is new content and goes on to be counted.
  if (clearing_ && (change.types.empty() || change.kept)) return;
  ownEntry_.reset();
  ownSerial_.reset();
  clearing_ = false;
  const std::int64_t count = ++changeCount_;
  // An empty or kept change is recorded as the owner having left, for ownerLeftAt to find by its
  // count.
  recentChanges_.emplace_back(count, change.types.empty() || change.kept);
  // The 65th change pushes out the oldest.
  if (recentChanges_.size() > kRememberedChanges) recentChanges_.pop_front();
  const std::uint64_t one = 1;
  [[maybe_unused]] const auto woken = write(changeNotice_, &one, sizeof one);
  // Called last, so that the observer finds the new count, serial and types when it reads at once.
  if (changed_) changed_();
}

CancellationHandle GnomePasteboard::observeChanges(std::function<void()> changed) {
  changed_ = std::move(changed);
  return clearingOnCancel(changed_);
}

CancellationHandle GnomePasteboard::readInBackground(CaptureJob job) {
  // The content of the change the caller has just counted.
  const std::int64_t count = changeCount_.load();
  // Our own content is not read back: without types the job's Content has no items. types and
  // pasteboardItems answer from ownEntry_ instead.
  std::vector<std::string> types = holdsOurs() ? std::vector<std::string>{} : types_;
  return captureThread_.runStoppable(
      [this, count, serial = serial_, types = std::move(types),
       job = std::move(job)](const WorkerThread::Stop& stop) -> std::function<void()> {
        Content content(
            *client_, Selection::clipboard, serial, types, limits_, limits_.captureTimeLimit,
            {stop.wakeDescriptor(), changeNotice_},
            [this, &stop, count] { return !stop.requested() && changeCount_.load() == count; });
        return job(content);
      });
}

std::vector<std::string> GnomePasteboard::types() {
  if (holdsOurs()) {
    std::vector<std::string> types;
    for (const Representation& representation : *ownEntry_) types.push_back(representation.type);
    return types;
  }
  return types_;
}

std::vector<std::unique_ptr<PasteboardItem>> GnomePasteboard::pasteboardItems() {
  const std::int64_t count = changeCount_.load();
  if (holdsOurs()) {
    std::vector<std::unique_ptr<PasteboardItem>> items;
    // Ownership is tested besides the count because Xwayland can report its loss before the
    // extension's report raises the count.
    items.push_back(std::make_unique<OwnEntryItem>(
        *ownEntry_, [this, count] { return changeCount_.load() == count && holdsOurs(); }));
    return items;
  }
  // This Content is gone on return, but the item has its own copies of the types and of the test.
  // It still refers to the client and to this object, so it must not outlive the pasteboard. There
  // is nothing to wake these reads, hence the shorter limit of their own.
  Content content(*client_, Selection::clipboard, serial_, types_, limits_,
                  kBlockingCaptureTimeLimit, {},
                  [this, count] { return changeCount_.load() == count; });
  return content.pasteboardItems();
}

bool GnomePasteboard::ownerLeftAt(std::int64_t changeCount) {
  const auto found =
      std::find_if(recentChanges_.begin(), recentChanges_.end(),
                   [changeCount](const auto& change) { return change.first == changeCount; });
  // False also for a count no longer remembered, and for our own writes and clearings, which raise
  // the count without being recorded.
  return found != recentChanges_.end() && found->second;
}

CancellationHandle GnomePasteboard::offerToKeepContent(KeepRequest) {
  // No handover is arranged, so the handle is null; the log says so once, however often this is
  // called.
  if (!toldOfNoHandover_) {
    kLogger.info(
        "GNOME keeps one type of what a quitting program copied: Ravelstash puts the whole "
        "entry back then");
    toldOfNoHandover_ = true;
  }
  return nullptr;
}

void GnomePasteboard::clearContents() {
  if (x11_) x11_->clearContents();
  ownEntry_.reset();
  ownSerial_.reset();
  // Stays set until writeObjects puts an entry there or another program's content arrives.
  clearing_ = true;
  // Counted now, because onChange passes over the report of this clearing; captures of the old
  // content become outdated at once.
  ++changeCount_;
}

void GnomePasteboard::writeObjects(const std::vector<std::vector<Representation>>& items) {
  std::vector<Representation> entry = selectionEntry(items);
  // With nothing to offer, the clipboard, the kept entry and the count stay as they were.
  if (entry.empty()) return;
  if (x11_) {
    x11_->writeObjects(items);
    // Without ownership ownEntry_ must not be set, or types would later list content that the
    // clipboard never took.
    if (!x11_->ownsClipboard()) {
      kLogger.error("Xwayland did not let Ravelstash own the clipboard");
      return;
    }
  } else {
    const Representation& first = entry.front();
    const auto serial =
        client_->set(Selection::clipboard, first.type, std::string(first.data.view()));
    // No serial means that the write cannot be told from other changes later, so nothing is
    // recorded or counted.
    if (!serial) return;
    // An entry of three types puts the first on the clipboard and logs 2 as left out.
    if (entry.size() > 1) {
      kLogger.info("The clipboard took \"" + first.type + "\" only; " +
                   std::to_string(entry.size() - 1) + " other types were left out");
    }
    ownSerial_ = serial;
    // Cut to what was really offered, so that types and pasteboardItems show what other programs
    // can get.
    entry.resize(1);
  }
  ownEntry_ = std::move(entry);
  clearing_ = false;
  ++changeCount_;
}

bool GnomePasteboard::offerClipboardAsPrimary() {
  // Only Xwayland can do this, and only while the clipboard is ours; otherwise the answer is false
  // and the primary selection is left alone.
  return x11_ && holdsOurs() && x11_->offerClipboardAsPrimary();
}

PrimarySelection* GnomePasteboard::primarySelection() { return primary_.get(); }

// The primary selection's captures finish on their own thread, so this descriptor is separate from
// the clipboard's and goes with deliverSelectionCaptures.
int GnomePasteboard::selectionCaptureDescriptor() const { return primary_->captureDescriptor(); }

void GnomePasteboard::deliverSelectionCaptures() { primary_->deliverCaptures(); }

}  // namespace ravelstash
