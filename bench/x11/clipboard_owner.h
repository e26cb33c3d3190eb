// ClipboardOwner: a clipboard owner in a thread of its own, answering in its own poll loop as a
// lively application does; or, on request, not answering, or starting INCR and never sending a
// chunk.
#pragma once

#include <xcb/xcb.h>

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "program/clipboard_source.h"
#include "program/logged_program.h"
#include "x_connection.h"

namespace ravelstash::bench {

enum class Answer { fully, never, incrThenStall };

class ClipboardOwner : public ClipboardSource {
 public:
  explicit ClipboardOwner(const std::string& display);
  ~ClipboardOwner() override;
  ClipboardOwner(const ClipboardOwner&) = delete;
  ClipboardOwner& operator=(const ClipboardOwner&) = delete;

  // Takes CLIPBOARD with `offers`; returns the moment just before the request left.
  Clock::time_point take(std::vector<Offer> offers, Answer answer);
  Clock::time_point take(std::vector<Offer> offers) override {
    return take(std::move(offers), Answer::fully);
  }
  void churn(bool on) override;
  void release() override;

 private:
  struct Transfer {
    xcb_window_t requestor;
    xcb_atom_t property;
    xcb_atom_t type;
    std::shared_ptr<const std::string> data;
    std::size_t sent;
  };

  void post(std::function<void()> command);
  Clock::time_point takeNow();
  void run();
  xcb_atom_t targetAtom(const std::string& name);
  void notify(const xcb_selection_request_event_t& request, xcb_atom_t property);
  void handle(xcb_generic_event_t* event);
  void answer(const xcb_selection_request_event_t& request);

  XConnection x_;
  xcb_atom_t clipboard_, targets_, incr_;
  xcb_window_t window_;
  std::map<std::string, xcb_atom_t> atoms_;
  std::vector<Offer> offers_;
  Answer answer_ = Answer::fully;
  std::vector<Transfer> transfers_;
  bool churning_ = false;
  Clock::time_point nextChurn_;
  bool quit_ = false;
  int wake_ = -1;
  std::mutex mutex_;
  std::deque<std::function<void()>> commands_;
  std::thread thread_;
};

}  // namespace ravelstash::bench
