#include "platform/x11/selection_owner.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <set>
#include <string>

#include "platform/log.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/xcb_ptr.h"

namespace ravelstash {
namespace {

constexpr Logger kLogger{"pasteboard"};

// Data above this goes in INCR chunks, as GTK serves it: a single property of many megabytes
// would sit in the server's memory until the requestor gets round to it.
constexpr std::size_t kIncrThreshold = 256 * 1024;
// One INCR chunk per round trip; 20 MiB are twenty, as with xclip.
constexpr std::size_t kIncrChunkBytes = 1024 * 1024;
// How long a requestor may leave an INCR chunk unread before its transfer is dropped.
constexpr auto kIncrStallTimeout = std::chrono::seconds(5);
// INCR transfers served at once; a requestor opening more is refused rather than remembered.
constexpr std::size_t kMaxOutgoing = 64;
// How long the local server may take to report the time of our own property change.
constexpr auto kServerTimeTimeout = std::chrono::seconds(2);
// MULTIPLE asks for a handful of targets; a longer list of pairs is refused whole, unread.
constexpr std::uint32_t kMaxMultipleAtoms = 2 * 256;

// X timestamps wrap after 49.7 days; this compares them across the wrap.
bool earlier(xcb_timestamp_t a, xcb_timestamp_t b) { return static_cast<std::int32_t>(a - b) < 0; }

}  // namespace

SelectionOwner::SelectionOwner(X11Connection& connection, xcb_atom_t selection)
    : connection_(connection), selection_(selection) {
  connection_.addHandler(*this);
}

SelectionOwner::~SelectionOwner() { connection_.removeHandler(*this); }

bool SelectionOwner::own(const std::vector<Representation>& entry) {
  // A real server time, not CurrentTime: requests older than our ownership can then be told
  // apart, and a stale SelectionClear from an earlier ownership is recognised.
  const std::optional<xcb_timestamp_t> time = connection_.serverTime(kServerTimeTimeout);
  if (!time) return false;

  std::vector<Representation> served;
  std::set<std::string> seen;
  for (const Representation& representation : entry) {
    if (representation.type.empty() || !seen.insert(representation.type).second) continue;
    served.push_back(representation);
  }
  std::vector<std::string> names;
  for (const Representation& representation : served) names.push_back(representation.type);
  const std::vector<xcb_atom_t> atoms = connection_.atoms(names);
  const X11Connection::Atoms& known = connection_.atoms();

  entry_.clear();
  entryAtoms_.clear();
  for (std::size_t i = 0; i < served.size(); ++i) {
    if (atoms[i] == XCB_ATOM_NONE || known.isProtocolTarget(atoms[i])) continue;
    entry_.push_back(std::move(served[i]));
    entryAtoms_.push_back(atoms[i]);
  }
  ownedSince_ = *time;
  owning_ = true;

  xcb_connection_t* c = connection_.get();
  xcb_set_selection_owner(c, connection_.window(), selection_, *time);
  // The round trip also means the server's notification of our ownership is in our queue.
  XcbPtr<xcb_get_selection_owner_reply_t> owner{
      xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection_), nullptr)};
  if (!owner || owner->owner != connection_.window()) {
    owning_ = false;
    entry_.clear();
    entryAtoms_.clear();
  }
  return owning_;
}

void SelectionOwner::release() {
  owning_ = false;
  entry_.clear();
  entryAtoms_.clear();
  xcb_connection_t* c = connection_.get();
  xcb_set_selection_owner(c, XCB_WINDOW_NONE, selection_, XCB_CURRENT_TIME);
  // As in `own`: after the round trip the notification of this change is in our queue.
  XcbPtr<xcb_get_selection_owner_reply_t> owner{
      xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection_), nullptr)};
}

void SelectionOwner::handleEvent(const xcb_generic_event_t& event) {
  dropStalledTransfers();
  const xcb_window_t window = connection_.window();
  switch (event.response_type & 0x7f) {
    case 0: {
      // A requestor window that went away while we served it INCR.
      const auto& error = reinterpret_cast<const xcb_generic_error_t&>(event);
      if (error.error_code == XCB_WINDOW) dropTransfersTo(error.resource_id);
      return;
    }
    case XCB_SELECTION_REQUEST: {
      const auto& request = reinterpret_cast<const xcb_selection_request_event_t&>(event);
      // Another selection's owner on this window answers it.
      if (request.selection == selection_) answer(request);
      return;
    }
    case XCB_SELECTION_CLEAR: {
      const auto& clear = reinterpret_cast<const xcb_selection_clear_event_t&>(event);
      if (clear.owner != window || clear.selection != selection_) return;
      // A clear older than our ownership belongs to an earlier one.
      if (owning_ && !earlier(clear.time, ownedSince_)) {
        owning_ = false;
        entry_.clear();
        entryAtoms_.clear();
      }
      return;
    }
    case XCB_PROPERTY_NOTIFY: {
      const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(event);
      if (notify.window != window && notify.state == XCB_PROPERTY_DELETE) {
        continueIncr(notify.window, notify.atom);
      }
      return;
    }
    case XCB_DESTROY_NOTIFY:
      dropTransfersTo(reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window);
      return;
    default:
      return;
  }
}

void SelectionOwner::answer(const xcb_selection_request_event_t& request) {
  const X11Connection::Atoms& atoms = connection_.atoms();
  // Obsolete requestors name no property and expect the target's name to be used.
  const xcb_atom_t property = request.property == XCB_ATOM_NONE ? request.target : request.property;
  const bool current = owning_ && request.owner == connection_.window() &&
                       request.selection == selection_ &&
                       (request.time == XCB_CURRENT_TIME || !earlier(request.time, ownedSince_));
  bool converted = false;
  if (current && request.target == atoms.multiple) {
    converted = request.property != XCB_ATOM_NONE && convertMultiple(request.requestor, property);
  } else if (current) {
    converted = convert(request.requestor, request.target, property);
  }

  connection_.sendSelectionNotify(request.requestor, request.selection, request.target,
                                  converted ? property : xcb_atom_t{XCB_ATOM_NONE}, request.time);
}

bool SelectionOwner::convert(xcb_window_t requestor, xcb_atom_t target, xcb_atom_t property) {
  const X11Connection::Atoms& atoms = connection_.atoms();
  if (target == atoms.targets) {
    std::vector<xcb_atom_t> offered = {atoms.targets, atoms.multiple, atoms.timestamp};
    offered.insert(offered.end(), entryAtoms_.begin(), entryAtoms_.end());
    writeProperty(requestor, property, XCB_ATOM_ATOM, 32,
                  {reinterpret_cast<const std::uint8_t*>(offered.data()),
                   offered.size() * sizeof(xcb_atom_t)});
    return true;
  }
  if (target == atoms.timestamp) {
    writeProperty(requestor, property, XCB_ATOM_INTEGER, 32,
                  {reinterpret_cast<const std::uint8_t*>(&ownedSince_), sizeof ownedSince_});
    return true;
  }
  const auto found = std::find(entryAtoms_.begin(), entryAtoms_.end(), target);
  if (found == entryAtoms_.end()) return false;
  const Representation& representation =
      entry_[static_cast<std::size_t>(found - entryAtoms_.begin())];
  if (representation.data.size() > kIncrThreshold) {
    return startIncr(requestor, property, target, representation);
  }
  writeProperty(requestor, property, target, 8, representation.data.span());
  return true;
}

bool SelectionOwner::convertMultiple(xcb_window_t requestor, xcb_atom_t property) {
  xcb_connection_t* c = connection_.get();
  xcb_generic_error_t* rawError = nullptr;
  XcbPtr<xcb_get_property_reply_t> pairs{xcb_get_property_reply(
      c,
      xcb_get_property(c, 0, requestor, property, XCB_GET_PROPERTY_TYPE_ANY, 0, kMaxMultipleAtoms),
      &rawError)};
  XcbPtr<xcb_generic_error_t> error{rawError};
  if (!pairs || pairs->format != 32 || pairs->bytes_after != 0) return false;

  std::vector<xcb_atom_t> atoms(
      static_cast<std::size_t>(xcb_get_property_value_length(pairs.get())) / sizeof(xcb_atom_t));
  std::memcpy(atoms.data(), xcb_get_property_value(pairs.get()), atoms.size() * sizeof(xcb_atom_t));
  atoms.resize(atoms.size() / 2 * 2);  // a lone atom at the end is no pair
  const xcb_atom_t multiple = connection_.atoms().multiple;
  for (std::size_t i = 0; i < atoms.size(); i += 2) {
    const xcb_atom_t target = atoms[i];
    const xcb_atom_t into = atoms[i + 1];
    // A pair we cannot convert has its target replaced by None, as the ICCCM asks.
    if (into == XCB_ATOM_NONE || target == multiple || !convert(requestor, target, into)) {
      atoms[i] = XCB_ATOM_NONE;
    }
  }
  writeProperty(
      requestor, property, connection_.atoms().atomPair, 32,
      {reinterpret_cast<const std::uint8_t*>(atoms.data()), atoms.size() * sizeof(xcb_atom_t)});
  return true;
}

bool SelectionOwner::startIncr(xcb_window_t requestor, xcb_atom_t property, xcb_atom_t type,
                               const Representation& representation) {
  const Bytes& data = representation.data;
  std::erase_if(outgoing_, [&](const Outgoing& transfer) {
    return transfer.requestor == requestor && transfer.property == property;
  });
  if (outgoing_.size() >= kMaxOutgoing || requestor == connection_.window()) return false;

  xcb_connection_t* c = connection_.get();
  // Selected before the INCR property exists, so the requestor's deletion cannot be missed.
  const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  xcb_change_window_attributes(c, requestor, XCB_CW_EVENT_MASK, &mask);
  const auto lowerBound = static_cast<std::uint32_t>(
      std::min<std::size_t>(data.size(), std::numeric_limits<std::uint32_t>::max()));
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, requestor, property, connection_.atoms().incr, 32,
                      1, &lowerBound);
  // The name came from another program: only a readable piece of it is kept, for the log.
  outgoing_.push_back(
      {requestor, property, type, loggableText(representation.type), data, 0, Clock::now()});
  return true;
}

void SelectionOwner::continueIncr(xcb_window_t requestor, xcb_atom_t property) {
  const auto found = std::find_if(outgoing_.begin(), outgoing_.end(), [&](const Outgoing& t) {
    return t.requestor == requestor && t.property == property;
  });
  if (found == outgoing_.end()) return;
  Outgoing& transfer = *found;
  transfer.lastProgress = Clock::now();
  const std::size_t left = transfer.data.size() - transfer.offset;
  const std::size_t length =
      std::min({left, kIncrChunkBytes, std::size_t{connection_.maxPropertyBytes()}});
  // The last chunk is the empty one that tells the requestor the transfer is complete.
  xcb_change_property(connection_.get(), XCB_PROP_MODE_REPLACE, requestor, property, transfer.type,
                      8, static_cast<std::uint32_t>(length),
                      transfer.data.data() + transfer.offset);
  transfer.offset += length;
  if (length == 0) {
    outgoing_.erase(found);
    // No longer interested in a requestor's window once nothing goes to it.
    if (std::none_of(outgoing_.begin(), outgoing_.end(),
                     [&](const Outgoing& t) { return t.requestor == requestor; })) {
      const std::uint32_t mask = XCB_EVENT_MASK_NO_EVENT;
      xcb_change_window_attributes(connection_.get(), requestor, XCB_CW_EVENT_MASK, &mask);
    }
  }
}

void SelectionOwner::writeProperty(xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                                   std::uint8_t format, std::span<const std::uint8_t> data) {
  // One request may carry no more than the server's limit; a larger one closes the connection.
  const std::size_t unit = format / 8;
  const std::size_t limit = connection_.maxPropertyBytes();
  std::uint8_t mode = XCB_PROP_MODE_REPLACE;
  std::size_t offset = 0;
  do {
    const std::size_t length = std::min(limit, data.size() - offset);
    xcb_change_property(connection_.get(), mode, window, property, type, format,
                        static_cast<std::uint32_t>(length / unit), data.data() + offset);
    offset += length;
    mode = XCB_PROP_MODE_APPEND;
  } while (offset < data.size());
}

void SelectionOwner::dropTransfersTo(xcb_window_t requestor) {
  std::erase_if(outgoing_, [&](const Outgoing& t) {
    if (t.requestor != requestor) return false;
    kLogger.debug("Stopped serving clipboard type " + t.typeName + ": the requestor went away");
    return true;
  });
}

void SelectionOwner::dropStalledTransfers() {
  const auto now = Clock::now();
  std::erase_if(outgoing_, [&](const Outgoing& t) {
    if (now - t.lastProgress <= kIncrStallTimeout) return false;
    kLogger.debug("Stopped serving clipboard type " + t.typeName +
                  ": the requestor stopped reading");
    return true;
  });
}

}  // namespace ravelstash
