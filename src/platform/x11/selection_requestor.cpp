#include "platform/x11/selection_requestor.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/log.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/xcb_ptr.h"

namespace ravelstash {
namespace {

constexpr Logger kLogger{"pasteboard"};

// Largest piece of a property fetched at once, in 32-bit units: an owner may grow a property to
// any size by appending, and our memory per reply stays this small. Below the size from which
// allocations get mappings of their own, so that the reply buffers are reused from the heap
// rather than mapped and faulted in anew for every slice.
constexpr std::uint32_t kSliceUnits = (256 << 10) / 4;
// TARGETS beyond 65,536 atoms is no real offer, and the list is held whole.
constexpr std::int64_t kMaxTargetsBytes = 65536 * 4;
// Abandoned properties still watched for late data; older ones are left to the server.
constexpr std::size_t kWatchedAbandoned = 8;

std::string propertyName(std::uint64_t generation) {
  return "_RAVELSTASH_SELECTION_" + std::to_string(generation);
}

}  // namespace

// Keeps bytes up to a limit; past it, drops what it held and counts the rest without keeping it.
// The buffer grows with realloc: large buffers are mappings of their own, which realloc moves
// without copying, so the pages of a 20 MB transfer are written once instead of at each growth.
class SelectionRequestor::Collector {
 public:
  explicit Collector(std::int64_t limit) : limit_(std::max<std::int64_t>(limit, 0)) {}

  void reserve(std::uint64_t expected) {
    if (!over_) grow(std::min<std::uint64_t>(expected, limit_));
  }
  void add(const std::uint8_t* bytes, std::size_t length) {
    total_ += length;
    if (!over_ && total_ > static_cast<std::uint64_t>(limit_)) {
      over_ = true;
      buffer_.reset();
      size_ = capacity_ = 0;
    }
    if (over_ || length == 0) return;
    if (size_ + length > capacity_ && !grow(std::max(size_ + length, capacity_ * 2))) {
      over_ = true;  // no memory for it: as good as too large
      buffer_.reset();
      size_ = capacity_ = 0;
      return;
    }
    prefault(size_, length);
    std::memcpy(buffer_.get() + size_, bytes, length);
    size_ += length;
  }
  bool over() const { return over_; }
  Bytes take() {
    // Spare room would live as long as the entry; shrinking a mapping costs no copy.
    if (capacity_ > size_ && size_ > 0) grow(size_, true);
    return Bytes(std::move(buffer_), size_);
  }

 private:
  bool grow(std::size_t capacity, bool exact = false) {
    if (capacity <= capacity_ && !exact) return true;
    auto* grown =
        static_cast<std::uint8_t*>(std::realloc(buffer_.get(), std::max<std::size_t>(capacity, 1)));
    if (grown == nullptr) return false;
    buffer_.release();
    buffer_.reset(grown);
    capacity_ = capacity;
    return true;
  }

  // The fresh pages a chunk is about to fill are made present in one call rather than one
  // page fault each, which on a virtual machine is most of what holding 20 MB costs.
  void prefault(std::size_t offset, std::size_t length) const {
    if (capacity_ < kPrefaultFrom) return;
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto from = reinterpret_cast<std::uintptr_t>(buffer_.get()) + offset;
    const std::uintptr_t begin = from & ~(page - 1);
    const std::uintptr_t end = (from + length + page - 1) & ~(page - 1);
    ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
  }
  static constexpr std::size_t kPrefaultFrom = 1 << 20;

  std::int64_t limit_;
  std::uint64_t total_ = 0;
  bool over_ = false;
  Bytes::MallocBuffer buffer_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

SelectionRequestor::SelectionRequestor(X11Connection& connection, Clock::duration answerTimeout,
                                       Clock::duration stallTimeout, xcb_atom_t selection)
    : connection_(connection),
      selection_(selection == XCB_ATOM_NONE ? connection.atoms().clipboard : selection),
      answerTimeout_(answerTimeout),
      stallTimeout_(stallTimeout) {
  property_ = connection_.atom(propertyName(propertyGeneration_));
  connection_.addHandler(*this);
}

SelectionRequestor::~SelectionRequestor() { connection_.removeHandler(*this); }

const char* SelectionRequestor::selectionName() const {
  return selection_ == XCB_ATOM_PRIMARY ? "selection" : "clipboard";
}

SelectionRequestor::Reading SelectionRequestor::read(xcb_atom_t target, std::string_view targetName,
                                                     std::int64_t maxLength,
                                                     Clock::time_point deadline,
                                                     const StillCurrent& stillCurrent) {
  Transfer received = transfer(target, targetName, maxLength, deadline, stillCurrent);
  Reading reading;
  reading.data = std::move(received.data);
  reading.abandoned = received.abandoned;
  return reading;
}

std::vector<xcb_atom_t> SelectionRequestor::readTargets(Clock::time_point deadline,
                                                        const StillCurrent& stillCurrent) {
  Transfer received =
      transfer(connection_.atoms().targets, "TARGETS", kMaxTargetsBytes, deadline, stillCurrent);
  // A list of atoms is format 32 whatever type the owner names it (ATOM, TARGETS).
  if (!received.data || received.format != 32) return {};
  std::vector<xcb_atom_t> targets(received.data->size() / sizeof(xcb_atom_t));
  std::memcpy(targets.data(), received.data->data(), targets.size() * sizeof(xcb_atom_t));
  return targets;
}

SelectionRequestor::Transfer SelectionRequestor::transfer(xcb_atom_t target,
                                                          std::string_view targetName,
                                                          std::int64_t maxLength,
                                                          Clock::time_point deadline,
                                                          const StillCurrent& stillCurrent) {
  if (connection_.failed()) return Transfer::givenUp();
  if (Clock::now() >= deadline) {
    // Said as when the time runs out during a wait, so that a cut capture always says why.
    kLogger.info("Abandoned reading " + std::string(selectionName()) + " type " +
                 loggableText(targetName) + ": the time for one capture ran out");
    return Transfer::givenUp();
  }
  if (target == XCB_ATOM_NONE) return {};
  xcb_connection_t* c = connection_.get();

  awaitedTarget_ = target;
  notified_ = false;
  xcb_convert_selection(c, connection_.window(), selection_, target, property_, XCB_CURRENT_TIME);
  connection_.flush();
  const bool answered =
      awaitProgress(notified_, answerTimeout_, targetName, deadline, stillCurrent, "no answer");
  awaitedTarget_ = XCB_ATOM_NONE;
  if (!answered) return Transfer::givenUp();
  if (notifiedProperty_ == XCB_ATOM_NONE) return {};

  // Type and size first: data past the budget is then never fetched, and INCR is recognised.
  XcbPtr<xcb_get_property_reply_t> probe{xcb_get_property_reply(
      c, xcb_get_property(c, 0, connection_.window(), property_, XCB_GET_PROPERTY_TYPE_ANY, 0, 0),
      nullptr)};
  if (!probe || probe->type == XCB_ATOM_NONE) return {};

  Collector collector(maxLength);
  Transfer result;
  if (probe->type == connection_.atoms().incr) {
    if (!readIncrementally(collector, targetName, deadline, stillCurrent, result.format)) {
      return Transfer::givenUp();
    }
  } else if (probe->bytes_after >
             static_cast<std::uint64_t>(std::max<std::int64_t>(maxLength, 0))) {
    // Nothing waits on a whole property: dropping it unread is the same as reading it.
    xcb_delete_property(c, connection_.window(), property_);
    connection_.flush();
    return {};
  } else {
    collector.reserve(probe->bytes_after);
    const std::optional<Received> received = readProperty(collector);
    if (!received || received->type == XCB_ATOM_NONE) return {};
    result.format = received->format;
  }
  if (collector.over()) return {};
  result.data = collector.take();
  return result;
}

bool SelectionRequestor::readIncrementally(Collector& into, std::string_view targetName,
                                           Clock::time_point deadline,
                                           const StillCurrent& stillCurrent, std::uint8_t& format) {
  xcb_connection_t* c = connection_.get();
  // Reading the INCR property with delete is what asks the owner for the first chunk; its
  // value is a lower bound of the size (xclip leaves it 0).
  newValue_ = false;
  XcbPtr<xcb_get_property_reply_t> announced{xcb_get_property_reply(
      c, xcb_get_property(c, 1, connection_.window(), property_, XCB_GET_PROPERTY_TYPE_ANY, 0, 1),
      nullptr)};
  if (!announced) return false;
  if (announced->format == 32 && xcb_get_property_value_length(announced.get()) >= 4) {
    std::uint32_t lowerBound = 0;
    std::memcpy(&lowerBound, xcb_get_property_value(announced.get()), sizeof lowerBound);
    into.reserve(lowerBound);
  }
  connection_.flush();

  // Past the budget the chunks are still read to the end: an owner whose transfer is dropped
  // halfway may refuse every later reader (xclip) or die (xsel).
  for (;;) {
    if (!awaitProgress(newValue_, stallTimeout_, targetName, deadline, stillCurrent,
                       "stalled in the middle of INCR")) {
      return false;
    }
    newValue_ = false;
    const std::optional<Received> chunk = readProperty(into);
    if (!chunk) return false;
    if (chunk->type == XCB_ATOM_NONE) continue;  // a notification of a chunk already read
    if (chunk->length == 0) return true;         // the zero-length chunk ends the transfer
    if (format == 0) format = chunk->format;
  }
}

std::optional<SelectionRequestor::Received> SelectionRequestor::readProperty(Collector& into) {
  xcb_connection_t* c = connection_.get();
  Received received;
  std::uint32_t offset = 0;
  for (bool first = true;; first = false) {
    // With delete set, the server removes the property with the slice that reaches its end:
    // that removal is the INCR owner's cue for the next chunk.
    XcbPtr<xcb_get_property_reply_t> reply{
        xcb_get_property_reply(c,
                               xcb_get_property(c, 1, connection_.window(), property_,
                                                XCB_GET_PROPERTY_TYPE_ANY, offset, kSliceUnits),
                               nullptr)};
    if (!reply) return std::nullopt;
    if (first) {
      received.type = reply->type;
      received.format = reply->format;
    }
    const auto length = static_cast<std::size_t>(xcb_get_property_value_length(reply.get()));
    into.add(static_cast<const std::uint8_t*>(xcb_get_property_value(reply.get())), length);
    received.length += length;
    if (reply->bytes_after == 0 || length == 0) return received;
    offset += static_cast<std::uint32_t>(length / 4);
  }
}

bool SelectionRequestor::awaitProgress(const bool& happened, Clock::duration allowed,
                                       std::string_view targetName, Clock::time_point deadline,
                                       const StillCurrent& stillCurrent,
                                       std::string_view stalledReason) {
  const auto stalledAt = Clock::now() + allowed;
  connection_.waitUntil([&] { return happened || !stillCurrent(); }, std::min(stalledAt, deadline));
  // Progress counts even when the content changed with it: what arrived is read to its end.
  if (happened) return true;
  if (connection_.failed()) {
    abandon(targetName, "the X connection was lost");
  } else if (!stillCurrent()) {
    abandon(targetName, "the " + std::string(selectionName()) + " changed meanwhile");
  } else if (stalledAt <= deadline) {
    abandon(targetName, stalledReason);
  } else {
    abandon(targetName, "the time for one capture ran out");
  }
  return false;
}

void SelectionRequestor::abandon(std::string_view targetName, std::string_view reason) {
  kLogger.info("Abandoned reading " + std::string(selectionName()) + " type " +
               loggableText(targetName) + ": " + std::string(reason));
  if (connection_.failed()) return;
  xcb_delete_property(connection_.get(), connection_.window(), property_);
  if (abandoned_.size() == kWatchedAbandoned) abandoned_.erase(abandoned_.begin());
  abandoned_.push_back(property_);
  property_ = connection_.atom(propertyName(++propertyGeneration_));
  connection_.flush();
}

void SelectionRequestor::handleEvent(const xcb_generic_event_t& event) {
  const xcb_window_t window = connection_.window();
  switch (event.response_type & 0x7f) {
    case XCB_SELECTION_NOTIFY: {
      const auto& notify = reinterpret_cast<const xcb_selection_notify_event_t&>(event);
      if (awaitedTarget_ == XCB_ATOM_NONE || notify.requestor != window ||
          notify.selection != selection_ || notify.target != awaitedTarget_) {
        return;
      }
      if (notify.property != property_ && notify.property != XCB_ATOM_NONE) return;
      notified_ = true;
      notifiedProperty_ = notify.property;
      return;
    }
    case XCB_PROPERTY_NOTIFY: {
      const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(event);
      if (notify.window != window || notify.state != XCB_PROPERTY_NEW_VALUE) return;
      if (notify.atom == property_) {
        newValue_ = true;
      } else if (std::find(abandoned_.begin(), abandoned_.end(), notify.atom) != abandoned_.end()) {
        xcb_delete_property(connection_.get(), window, notify.atom);
      }
      return;
    }
    default:
      return;
  }
}

}  // namespace ravelstash
