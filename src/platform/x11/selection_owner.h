// SelectionOwner: serves an entry this program wrote, as the owner of one selection (CLIPBOARD or
// PRIMARY), INCR included.
#pragma once

#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/representation.h"
#include "platform/x11/x11_event_handler.h"

namespace ravelstash {

class X11Connection;

class SelectionOwner : public X11EventHandler {
 public:
  using Clock = std::chrono::steady_clock;

  // Owns `selection` when asked to; requests for other selections are left to their owners.
  SelectionOwner(X11Connection& connection, xcb_atom_t selection);
  ~SelectionOwner() override;
  SelectionOwner(const SelectionOwner&) = delete;
  SelectionOwner& operator=(const SelectionOwner&) = delete;

  // Becomes the selection's owner serving `entry` (the first of equal types; protocol targets and
  // unnamed types are left out: we serve those ourselves). False when the server did not make
  // us the owner.
  bool own(const std::vector<Representation>& entry);
  // Leaves the selection without an owner, whoever held it: an empty clipboard.
  void release();
  // From a successful `own` until another owner takes the selection or `release`.
  bool owns() const { return owning_; }
  // What we serve while we own the selection, in the order we offer it.
  const std::vector<Representation>& entry() const { return entry_; }
  // Forgets INCR transfers whose requestor has not read on for a while; also done on events.
  void dropStalledTransfers();

  void handleEvent(const xcb_generic_event_t& event) override;

 private:
  // One INCR transfer to a requestor, advanced each time it deletes the property.
  struct Outgoing {
    xcb_window_t requestor;
    xcb_atom_t property;
    xcb_atom_t type;
    std::string typeName;  // as the log shows it
    Bytes data;            // shares the entry's buffer: a transfer costs no copy
    std::size_t offset = 0;
    Clock::time_point lastProgress;
  };

  void answer(const xcb_selection_request_event_t& request);
  bool convert(xcb_window_t requestor, xcb_atom_t target, xcb_atom_t property);
  bool convertMultiple(xcb_window_t requestor, xcb_atom_t property);
  bool startIncr(xcb_window_t requestor, xcb_atom_t property, xcb_atom_t type,
                 const Representation& representation);
  void continueIncr(xcb_window_t requestor, xcb_atom_t property);
  void writeProperty(xcb_window_t window, xcb_atom_t property, xcb_atom_t type, std::uint8_t format,
                     std::span<const std::uint8_t> data);
  void dropTransfersTo(xcb_window_t requestor);

  X11Connection& connection_;
  xcb_atom_t selection_;
  bool owning_ = false;
  xcb_timestamp_t ownedSince_ = 0;
  std::vector<Representation> entry_;
  std::vector<xcb_atom_t> entryAtoms_;  // entry_[i] is served as target entryAtoms_[i]
  std::vector<Outgoing> outgoing_;
};

}  // namespace ravelstash
