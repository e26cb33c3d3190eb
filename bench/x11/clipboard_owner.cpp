/*
 * Owns the clipboard and serves its requestors from one thread, which alone touches the offers,
 * transfers and churn state once it has started. Public calls queue a command through post(), wake
 * the thread by an eventfd and, apart from the destructor, wait on a promise until the command has
 * run. Between commands, run() passes X events to handle(), which answers selection requests and
 * feeds running INCR transfers, and while churning it also takes the clipboard anew at a fixed
 * interval.
 */
#include "clipboard_owner.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <future>

namespace ravelstash::bench {
namespace {

using namespace std::chrono_literals;

// How often the launch probe changes the clipboard: a change is never far from the moment the
// program starts listening.
constexpr auto kChurnInterval = 15ms;
// Owners send larger data in INCR chunks of this size, as common toolkits do.
constexpr std::size_t kIncrChunk = 256 * 1024;

}  // namespace

ClipboardOwner::ClipboardOwner(const std::string& display) : x_(display) {
  clipboard_ = atom(x_.c, "CLIPBOARD");
  targets_ = atom(x_.c, "TARGETS");
  incr_ = atom(x_.c, "INCR");
  window_ = x_.createWindow(XCB_EVENT_MASK_PROPERTY_CHANGE);
  xcb_flush(x_.c);
  wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  // Started last, because run() uses the atoms, the window and wake_ as soon as it begins.
  thread_ = std::thread([this] { run(); });
}

ClipboardOwner::~ClipboardOwner() {
  // Set by a command so that the flag is written on the thread that reads it, and poll wakes to
  // see it.
  post([this] { quit_ = true; });
  thread_.join();
  close(wake_);
}

Clock::time_point ClipboardOwner::take(std::vector<Offer> offers, Answer answer) {
  std::promise<Clock::time_point> taken;
  // Capturing by reference works because the caller stays in this function until the command has
  // set the promise. Transfers already running are left alone: each holds its own share of its
  // data.
  post([&] {
    offers_ = std::move(offers);
    answer_ = answer;
    taken.set_value(takeNow());
  });
  return taken.get_future().get();
}

void ClipboardOwner::churn(bool on) {
  std::promise<void> done;
  post([&] {
    churning_ = on;
    // The first probe is due at once, not an interval later.
    nextChurn_ = Clock::now();
    done.set_value();
  });
  done.get_future().get();
}

void ClipboardOwner::release() {
  std::promise<void> done;
  post([&] {
    offers_.clear();
    transfers_.clear();
    xcb_set_selection_owner(x_.c, XCB_WINDOW_NONE, clipboard_, XCB_CURRENT_TIME);
    xcb_flush(x_.c);
    done.set_value();
  });
  done.get_future().get();
}

void ClipboardOwner::post(std::function<void()> command) {
  {
    std::lock_guard lock(mutex_);
    commands_.push_back(std::move(command));
  }
  const std::uint64_t one = 1;
  [[maybe_unused]] auto written = write(wake_, &one, sizeof one);
}

Clock::time_point ClipboardOwner::takeNow() {
  // Read before the request is flushed, so latencies measured from it include the trip to the X
  // server.
  const auto at = Clock::now();
  xcb_set_selection_owner(x_.c, window_, clipboard_, XCB_CURRENT_TIME);
  xcb_flush(x_.c);
  return at;
}

void ClipboardOwner::run() {
  const int xfd = xcb_get_file_descriptor(x_.c);
  std::uint64_t churned = 0;
  while (!quit_) {
    while (auto* event = xcb_poll_for_event(x_.c)) {
      handle(event);
      std::free(event);
    }
    xcb_flush(x_.c);
    int timeout = -1;
    if (churning_) {
      const auto now = Clock::now();
      if (now >= nextChurn_) {
        offers_ = {{"UTF8_STRING", std::make_shared<const std::string>("launch probe " +
                                                                       std::to_string(++churned))}};
        answer_ = Answer::fully;
        takeNow();
        nextChurn_ = now + kChurnInterval;
      }
      // Rounded up so that poll does not wake just before the change is due: 14.2 ms becomes 15. A
      // negative value would make poll wait forever, hence the clamp to 0.
      timeout = static_cast<int>(
          std::chrono::ceil<std::chrono::milliseconds>(nextChurn_ - Clock::now()).count());
      timeout = std::max(timeout, 0);
    }
    pollfd descriptors[2] = {{xfd, POLLIN, 0}, {wake_, POLLIN, 0}};
    poll(descriptors, 2, timeout);
    if (descriptors[1].revents & POLLIN) {
      std::uint64_t count = 0;
      // One read resets the counter for all posts so far. It must come before the swap: a command
      // posted between the two then leaves the eventfd readable, whereas in the opposite order its
      // wake-up could be swallowed and the command left waiting.
      [[maybe_unused]] auto got = read(wake_, &count, sizeof count);
      std::deque<std::function<void()>> commands;
      {
        std::lock_guard lock(mutex_);
        // Swapped out under the lock and run outside it, so post() is not held up by a running
        // command.
        commands.swap(commands_);
      }
      for (auto& command : commands) command();
    }
    if (xcb_connection_has_error(x_.c)) break;
  }
}

xcb_atom_t ClipboardOwner::targetAtom(const std::string& name) {
  // Interning costs a round trip to the server, so each name is looked up once and kept.
  auto [it, added] = atoms_.try_emplace(name, XCB_ATOM_NONE);
  if (added) it->second = atom(x_.c, name);
  return it->second;
}

// A property of XCB_ATOM_NONE tells the requestor that its request is refused; the other fields
// repeat the request so that it can match the two.
void ClipboardOwner::notify(const xcb_selection_request_event_t& request, xcb_atom_t property) {
  xcb_selection_notify_event_t notify{};
  notify.response_type = XCB_SELECTION_NOTIFY;
  notify.time = request.time;
  notify.requestor = request.requestor;
  notify.selection = request.selection;
  notify.target = request.target;
  notify.property = property;
  xcb_send_event(x_.c, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                 reinterpret_cast<const char*>(&notify));
}

void ClipboardOwner::handle(xcb_generic_event_t* event) {
  switch (event->response_type & 0x7f) {
    case XCB_SELECTION_REQUEST:
      answer(*reinterpret_cast<xcb_selection_request_event_t*>(event));
      break;
    case XCB_PROPERTY_NOTIFY: {
      const auto& changed = *reinterpret_cast<xcb_property_notify_event_t*>(event);
      // The requestor deletes the property when it has read a chunk, which is the signal for the
      // next; our own writes raise the new-value state and are skipped.
      if (changed.state != XCB_PROPERTY_DELETE) break;
      for (auto it = transfers_.begin(); it != transfers_.end(); ++it) {
        if (it->requestor != changed.window || it->property != changed.atom) continue;
        // For 600 KiB the chunks are 256, 256, 88 and then 0 KiB.
        const std::size_t size = std::min(kIncrChunk, it->data->size() - it->sent);
        xcb_change_property(x_.c, XCB_PROP_MODE_REPLACE, it->requestor, it->property, it->type, 8,
                            static_cast<std::uint32_t>(size), it->data->data() + it->sent);
        it->sent += size;
        // The empty chunk after the last one ends the transfer.
        if (size == 0) transfers_.erase(it);
        break;
      }
      break;
    }
    default:
      break;
  }
}

void ClipboardOwner::answer(const xcb_selection_request_event_t& request) {
  // With Answer::never not even a refusal goes out, so the requestor is left to its own timeout.
  if (answer_ == Answer::never || request.selection != clipboard_) return;
  // Requestors of the older convention name no property, and then the target's atom serves as one.
  const xcb_atom_t property = request.property == XCB_ATOM_NONE ? request.target : request.property;
  if (request.target == targets_) {
    std::vector<xcb_atom_t> offered = {targets_};
    for (const Offer& offer : offers_) offered.push_back(targetAtom(offer.target));
    xcb_change_property(x_.c, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_ATOM, 32,
                        static_cast<std::uint32_t>(offered.size()), offered.data());
    notify(request, property);
    return;
  }
  const auto offer = std::find_if(offers_.begin(), offers_.end(), [&](const Offer& o) {
    return targetAtom(o.target) == request.target;
  });
  if (offer == offers_.end()) {
    notify(request, XCB_ATOM_NONE);
    return;
  }
  // A stalling owner goes on to INCR even for small data.
  if (answer_ == Answer::fully && offer->data->size() <= kIncrChunk) {
    xcb_change_property(x_.c, XCB_PROP_MODE_REPLACE, request.requestor, property, request.target, 8,
                        static_cast<std::uint32_t>(offer->data->size()), offer->data->data());
    notify(request, property);
    return;
  }
  const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
  // Deletions on the requestor's window must be selected before it is notified, or the first one
  // could be missed and the transfer would never move. Event masks are kept per client, so the
  // requestor's own selection is unaffected.
  xcb_change_window_attributes(x_.c, request.requestor, XCB_CW_EVENT_MASK, &mask);
  const auto size = static_cast<std::uint32_t>(offer->data->size());
  xcb_change_property(x_.c, XCB_PROP_MODE_REPLACE, request.requestor, property, incr_, 32, 1,
                      &size);
  notify(request, property);
  // When stalling, no transfer is recorded, so the requestor's deletion finds nothing to send.
  if (answer_ == Answer::fully) {
    transfers_.push_back({request.requestor, property, request.target, offer->data, 0});
  }
}

}  // namespace ravelstash::bench
