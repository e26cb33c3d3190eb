// SelectionRequestor: reads another owner's selection (CLIPBOARD or PRIMARY), INCR included,
// within deadlines.
#pragma once

#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/bytes.h"
#include "platform/x11/x11_event_handler.h"

namespace ravelstash {

class X11Connection;

class SelectionRequestor : public X11EventHandler {
 public:
  using Clock = std::chrono::steady_clock;
  // Whether the content being read is still the clipboard's. Once another copy replaced it or
  // its owner went away, no answer is worth waiting for.
  using StillCurrent = std::function<bool()>;

  // Most owners answer in milliseconds, but some convert only when asked: Qt encodes a
  // 4000x3000 image as PNG in about 1.1 s on a 2 GHz machine, far longer when it is a photo.
  static constexpr std::chrono::seconds kDefaultAnswerTimeout{2};
  // An owner may stall this long in the middle of INCR: a chunk is data already made, sent on.
  static constexpr std::chrono::seconds kDefaultStallTimeout{1};

  // An owner may take `answerTimeout` to answer each request and `stallTimeout` between chunks.
  // `selection` 0: CLIPBOARD.
  explicit SelectionRequestor(X11Connection& connection,
                              Clock::duration answerTimeout = kDefaultAnswerTimeout,
                              Clock::duration stallTimeout = kDefaultStallTimeout,
                              xcb_atom_t selection = XCB_ATOM_NONE);
  ~SelectionRequestor() override;
  SelectionRequestor(const SelectionRequestor&) = delete;
  SelectionRequestor& operator=(const SelectionRequestor&) = delete;

  struct Reading {
    // Absent when the owner refused, was abandoned, or sent more than the budget.
    std::optional<Bytes> data;
    // The owner did not answer or stalled, or `deadline` came first.
    bool abandoned = false;
  };

  // The owner's bytes for `target`, whatever property type it gives them. An owner may take the
  // answer timeout to answer and the stall timeout between INCR chunks, while its content is
  // `stillCurrent`. More than `maxLength` bytes are read to their end and dropped chunk by chunk,
  // never held.
  Reading read(xcb_atom_t target, std::string_view targetName, std::int64_t maxLength,
               Clock::time_point deadline, const StillCurrent& stillCurrent);

  // The owner's TARGETS in its own order, protocol targets included; empty when it gives none.
  std::vector<xcb_atom_t> readTargets(Clock::time_point deadline, const StillCurrent& stillCurrent);

  void handleEvent(const xcb_generic_event_t& event) override;

 private:
  class Collector;
  struct Received {
    xcb_atom_t type = XCB_ATOM_NONE;  // None: there was no property to read
    std::uint8_t format = 0;
    std::uint64_t length = 0;
  };
  struct Transfer {
    static Transfer givenUp() {
      Transfer transfer;
      transfer.abandoned = true;
      return transfer;
    }

    std::optional<Bytes> data;
    std::uint8_t format = 0;
    bool abandoned = false;
  };

  Transfer transfer(xcb_atom_t target, std::string_view targetName, std::int64_t maxLength,
                    Clock::time_point deadline, const StillCurrent& stillCurrent);
  bool readIncrementally(Collector& into, std::string_view targetName, Clock::time_point deadline,
                         const StillCurrent& stillCurrent, std::uint8_t& format);
  std::optional<Received> readProperty(Collector& into);
  // Waits up to `allowed` for `happened`, abandoning the transfer (and logging why) when it
  // does not happen in time or by `deadline`, or the content stops being current.
  bool awaitProgress(const bool& happened, Clock::duration allowed, std::string_view targetName,
                     Clock::time_point deadline, const StillCurrent& stillCurrent,
                     std::string_view stalledReason);
  void abandon(std::string_view targetName, std::string_view reason);
  // What the log calls the selection read.
  const char* selectionName() const;

  X11Connection& connection_;
  xcb_atom_t selection_;
  Clock::duration answerTimeout_;
  Clock::duration stallTimeout_;
  // Where owners put our data. Replaced after an abandoned transfer, so that a late answer to
  // it cannot be taken for part of a later one; kept otherwise, since atoms live for ever.
  xcb_atom_t property_ = XCB_ATOM_NONE;
  std::uint64_t propertyGeneration_ = 0;
  // Properties of abandoned transfers: whatever an owner still puts there is deleted unread,
  // so that it neither lingers in the server nor keeps a late INCR owner waiting.
  std::vector<xcb_atom_t> abandoned_;

  xcb_atom_t awaitedTarget_ = XCB_ATOM_NONE;
  bool notified_ = false;
  xcb_atom_t notifiedProperty_ = XCB_ATOM_NONE;
  bool newValue_ = false;
};

}  // namespace ravelstash
