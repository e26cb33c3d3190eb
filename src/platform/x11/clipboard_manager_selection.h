// ClipboardManagerSelection: the CLIPBOARD_MANAGER selection, through which a program about to
// quit hands its clipboard content over (SAVE_TARGETS), as GTK, Qt and Chromium do.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "platform/x11/x11_event_handler.h"

namespace ravelstash {

class X11Connection;

class ClipboardManagerSelection : public X11EventHandler {
 public:
  // Answers one handover, once: true when the content is held and served by this program now.
  using Answer = std::function<void(bool kept)>;
  // A program asked for its clipboard content to be kept; it waits for the answer, then quits.
  using SaveRequest = std::function<void(Answer answer)>;

  enum class Outcome { acquired, heldByAnother, failed };

  explicit ClipboardManagerSelection(X11Connection& connection);
  ~ClipboardManagerSelection() override;
  ClipboardManagerSelection(const ClipboardManagerSelection&) = delete;
  ClipboardManagerSelection& operator=(const ClipboardManagerSelection&) = delete;

  // Takes the selection, unless another program holds it, and announces it to the screen as a
  // manager selection; `onSave` is called, from the event handling, for each handover.
  Outcome acquire(SaveRequest onSave);
  // Lets the selection go; handovers not yet answered are refused.
  void release();
  bool owns() const { return owning_; }
  // The window of the program that holds the selection, if any; a round trip.
  xcb_window_t currentOwner();

  void handleEvent(const xcb_generic_event_t& event) override;

 private:
  struct Handover {
    xcb_window_t requestor;
    xcb_atom_t property;
    xcb_timestamp_t time;
  };

  void answer(const xcb_selection_request_event_t& request);
  void finish(std::uint64_t id, bool kept);
  void notify(xcb_window_t requestor, xcb_atom_t target, xcb_atom_t property, xcb_timestamp_t time);
  void refuseAll();

  X11Connection& connection_;
  xcb_atom_t selection_;
  xcb_atom_t managerMessage_;
  bool owning_ = false;
  xcb_timestamp_t ownedSince_ = 0;
  SaveRequest onSave_;
  std::map<std::uint64_t, Handover> waiting_;
  std::uint64_t nextId_ = 0;
  // Held by the answers handed out: an answer that comes after a release or after this object
  // went does nothing.
  std::shared_ptr<ClipboardManagerSelection*> self_;
};

}  // namespace ravelstash
