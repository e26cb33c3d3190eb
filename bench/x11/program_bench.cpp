// rs_program_bench: the built program measured from outside, on a private Xvfb with openbox and a
// tray host: launch to first capture, copy to history, a 20 MB image against the bare X
// transfer, memory over 50 image entries, idle CPU and wakeups, idle memory beside a minimal Qt
// tray program, and how long the shortcut waits behind owners that stall. Reports figures; a
// slow figure never fails the run.
//
//   rs_program_bench [path/to/ravelstash]     (or RAVELSTASH=path; default: the one built here)
//   RS_BENCH_IDLE_SECONDS=N  the idle window (60 s by default)
//   RS_BENCH_RUNS=N          repetitions of each timed figure (5 by default)
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "x11/child_process.h"
#include "x11/xvfb_server.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using ravelstash::testing::ChildProcess;
using ravelstash::testing::XvfbServer;

constexpr std::string_view kCaptured = "monitor] Captured clipboard item";
constexpr std::string_view kThumbnailReady = "Image thumbnail ready";
constexpr std::string_view kRunning = "Ravelstash is running";
constexpr std::string_view kTrayLoop = "event loop running";
constexpr const char* kPanelTitle = "Clipboard History";
// Waits only bound a failure; they never time a success.
constexpr auto kStartWait = 30s;
constexpr auto kCaptureWait = 30s;
// A panel later than this counts as never shown; the wait for a stalled read is in seconds.
constexpr auto kPanelWait = 30s;
// Escape is pressed as a person would, a moment after the panel appears; it reaches the panel
// once the window manager has given it the focus, so it is pressed again a few times.
constexpr auto kReaction = 150ms;
constexpr auto kEscapeRetry = 500ms;
constexpr int kEscapePresses = 6;
// Long enough for start-up work after the first event loop turn (tray docking, lazy loading)
// to be over before memory is read.
constexpr auto kSettle = 2s;
// How often the launch probe changes the clipboard: a change is never far from the moment the
// program starts listening.
constexpr auto kChurnInterval = 15ms;
// Owners send larger data in INCR chunks of this size, as common toolkits do.
constexpr std::size_t kIncrChunk = 256 * 1024;
// How long a stalling owner has held the clipboard when the shortcut is pressed, so that the
// program is in the middle of reading it.
constexpr auto kCaptureInProgress = 100ms;

double millis(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void progress(const std::string& text) {
  std::fprintf(stderr, "== %s\n", text.c_str());
  std::fflush(stderr);
}

// ---------------------------------------------------------------------------------------------
// A program under a pseudo-terminal of its own: the program echoes its log to stderr only when
// that is a terminal. Every line is stamped as it arrives.

struct Line {
  Clock::time_point at;
  std::string text;
};

class LoggedProgram {
 public:
  explicit LoggedProgram(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    started_ = Clock::now();
    pid_ = forkpty(&master_, nullptr, nullptr, nullptr);
    if (pid_ < 0) throw std::runtime_error("forkpty failed");
    if (pid_ == 0) {
      // Our X connections and pipes are none of its business.
      close_range(3, ~0U, 0);
      execvp(args[0], args.data());
      _exit(127);
    }
    reader_ = std::thread([this] { readLines(); });
  }
  ~LoggedProgram() { stop(); }
  LoggedProgram(const LoggedProgram&) = delete;
  LoggedProgram& operator=(const LoggedProgram&) = delete;

  pid_t pid() const { return pid_; }
  Clock::time_point started() const { return started_; }

  std::size_t lineCount() {
    std::lock_guard lock(mutex_);
    return lines_.size();
  }
  std::vector<Line> lines() {
    std::lock_guard lock(mutex_);
    return lines_;
  }

  // When the first line from index `from` on holding `text` arrived; absent when none did in time.
  std::optional<Clock::time_point> waitFor(std::string_view text, std::size_t from,
                                           Clock::duration timeout) {
    std::unique_lock lock(mutex_);
    const auto deadline = Clock::now() + timeout;
    for (std::size_t i = from;; ++i) {
      if (!changed_.wait_until(lock, deadline, [&] { return lines_.size() > i || ended_; }))
        return std::nullopt;
      if (lines_.size() <= i) return std::nullopt;
      if (lines_[i].text.find(text) != std::string::npos) return lines_[i].at;
    }
  }

  // SIGTERM, as a session ends it; SIGKILL when it does not end in time.
  void stop() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status = 0;
      const auto deadline = Clock::now() + 10s;
      while (waitpid(pid_, &status, WNOHANG) == 0) {
        if (Clock::now() > deadline) {
          kill(pid_, SIGKILL);
          waitpid(pid_, &status, 0);
          break;
        }
        std::this_thread::sleep_for(5ms);
      }
      pid_ = -1;
    }
    stopping_ = true;
    if (reader_.joinable()) reader_.join();
    if (master_ >= 0) close(master_);
    master_ = -1;
  }

 private:
  void readLines() {
    std::string partial;
    char buffer[4096];
    while (!stopping_) {
      pollfd descriptor{master_, POLLIN, 0};
      if (poll(&descriptor, 1, 50) <= 0) continue;
      const ssize_t got = read(master_, buffer, sizeof buffer);
      if (got <= 0) break;
      const auto now = Clock::now();
      partial.append(buffer, static_cast<std::size_t>(got));
      std::lock_guard lock(mutex_);
      for (auto end = partial.find('\n'); end != std::string::npos; end = partial.find('\n')) {
        std::string text = partial.substr(0, end);
        if (!text.empty() && text.back() == '\r') text.pop_back();
        lines_.push_back({now, std::move(text)});
        partial.erase(0, end + 1);
      }
      changed_.notify_all();
    }
    std::lock_guard lock(mutex_);
    ended_ = true;
    changed_.notify_all();
  }

  pid_t pid_ = -1;
  int master_ = -1;
  Clock::time_point started_;
  std::thread reader_;
  std::atomic<bool> stopping_ = false;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Line> lines_;
  bool ended_ = false;
};

// ---------------------------------------------------------------------------------------------
// X helpers

xcb_atom_t atom(xcb_connection_t* c, std::string_view name) {
  auto* reply = xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.data()), nullptr);
  const xcb_atom_t result = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return result;
}

std::string property(xcb_connection_t* c, xcb_window_t window, xcb_atom_t name) {
  auto* reply = xcb_get_property_reply(
      c, xcb_get_property(c, 0, window, name, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr);
  if (!reply) return {};
  std::string value(static_cast<const char*>(xcb_get_property_value(reply)),
                    static_cast<std::size_t>(xcb_get_property_value_length(reply)));
  std::free(reply);
  return value;
}

xcb_window_t selectionOwner(xcb_connection_t* c, xcb_atom_t selection) {
  auto* reply = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
  const xcb_window_t owner = reply ? reply->owner : xcb_window_t{XCB_WINDOW_NONE};
  std::free(reply);
  return owner;
}

struct Connection {
  explicit Connection(const std::string& display) : c(xcb_connect(display.c_str(), nullptr)) {
    if (xcb_connection_has_error(c)) throw std::runtime_error("cannot connect to " + display);
    root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  }
  ~Connection() { xcb_disconnect(c); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  xcb_window_t createWindow(std::uint32_t eventMask) {
    const xcb_window_t window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                      &eventMask);
    return window;
  }

  xcb_connection_t* c;
  xcb_window_t root;
};

// Polls `done` every few milliseconds until it holds; whether it did within `timeout`.
bool pollUntil(const std::function<bool()>& done, Clock::duration timeout) {
  const auto deadline = Clock::now() + timeout;
  while (!done()) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// A clipboard owner in a thread of its own, answering in its own poll loop as a lively
// application does; or, on request, not answering, or starting INCR and never sending a chunk.

struct Offer {
  std::string target;
  std::shared_ptr<const std::string> data;
};

enum class Answer { fully, never, incrThenStall };

class ClipboardOwner {
 public:
  explicit ClipboardOwner(const std::string& display) : x_(display) {
    clipboard_ = atom(x_.c, "CLIPBOARD");
    targets_ = atom(x_.c, "TARGETS");
    incr_ = atom(x_.c, "INCR");
    window_ = x_.createWindow(XCB_EVENT_MASK_PROPERTY_CHANGE);
    xcb_flush(x_.c);
    wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    thread_ = std::thread([this] { run(); });
  }
  ~ClipboardOwner() {
    post([this] { quit_ = true; });
    thread_.join();
    close(wake_);
  }

  // Takes CLIPBOARD with `offers`; returns the moment just before the request left.
  Clock::time_point take(std::vector<Offer> offers, Answer answer = Answer::fully) {
    std::promise<Clock::time_point> taken;
    post([&] {
      offers_ = std::move(offers);
      answer_ = answer;
      taken.set_value(takeNow());
    });
    return taken.get_future().get();
  }

  // While on, takes the clipboard anew every kChurnInterval with a new text.
  void churn(bool on) {
    std::promise<void> done;
    post([&] {
      churning_ = on;
      nextChurn_ = Clock::now();
      done.set_value();
    });
    done.get_future().get();
  }

 private:
  struct Transfer {
    xcb_window_t requestor;
    xcb_atom_t property;
    xcb_atom_t type;
    std::shared_ptr<const std::string> data;
    std::size_t sent;
  };

  void post(std::function<void()> command) {
    {
      std::lock_guard lock(mutex_);
      commands_.push_back(std::move(command));
    }
    const std::uint64_t one = 1;
    [[maybe_unused]] auto written = write(wake_, &one, sizeof one);
  }

  Clock::time_point takeNow() {
    const auto at = Clock::now();
    xcb_set_selection_owner(x_.c, window_, clipboard_, XCB_CURRENT_TIME);
    xcb_flush(x_.c);
    return at;
  }

  void run() {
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
          offers_ = {{"UTF8_STRING", std::make_shared<const std::string>(
                                         "launch probe " + std::to_string(++churned))}};
          answer_ = Answer::fully;
          takeNow();
          nextChurn_ = now + kChurnInterval;
        }
        timeout = static_cast<int>(
            std::chrono::ceil<std::chrono::milliseconds>(nextChurn_ - Clock::now()).count());
        timeout = std::max(timeout, 0);
      }
      pollfd descriptors[2] = {{xfd, POLLIN, 0}, {wake_, POLLIN, 0}};
      poll(descriptors, 2, timeout);
      if (descriptors[1].revents & POLLIN) {
        std::uint64_t count = 0;
        [[maybe_unused]] auto got = read(wake_, &count, sizeof count);
        std::deque<std::function<void()>> commands;
        {
          std::lock_guard lock(mutex_);
          commands.swap(commands_);
        }
        for (auto& command : commands) command();
      }
      if (xcb_connection_has_error(x_.c)) break;
    }
  }

  xcb_atom_t targetAtom(const std::string& name) {
    auto [it, added] = atoms_.try_emplace(name, XCB_ATOM_NONE);
    if (added) it->second = atom(x_.c, name);
    return it->second;
  }

  void notify(const xcb_selection_request_event_t& request, xcb_atom_t property) {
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

  void handle(xcb_generic_event_t* event) {
    switch (event->response_type & 0x7f) {
      case XCB_SELECTION_REQUEST:
        answer(*reinterpret_cast<xcb_selection_request_event_t*>(event));
        break;
      case XCB_PROPERTY_NOTIFY: {
        const auto& changed = *reinterpret_cast<xcb_property_notify_event_t*>(event);
        if (changed.state != XCB_PROPERTY_DELETE) break;
        for (auto it = transfers_.begin(); it != transfers_.end(); ++it) {
          if (it->requestor != changed.window || it->property != changed.atom) continue;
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

  void answer(const xcb_selection_request_event_t& request) {
    if (answer_ == Answer::never || request.selection != clipboard_) return;
    const xcb_atom_t property =
        request.property == XCB_ATOM_NONE ? request.target : request.property;
    if (request.target == targets_) {
      std::vector<xcb_atom_t> offered = {targets_};
      for (const Offer& offer : offers_) offered.push_back(targetAtom(offer.target));
      xcb_change_property(x_.c, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_ATOM,
                          32, static_cast<std::uint32_t>(offered.size()), offered.data());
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
    if (answer_ == Answer::fully && offer->data->size() <= kIncrChunk) {
      xcb_change_property(x_.c, XCB_PROP_MODE_REPLACE, request.requestor, property, request.target,
                          8, static_cast<std::uint32_t>(offer->data->size()), offer->data->data());
      notify(request, property);
      return;
    }
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(x_.c, request.requestor, XCB_CW_EVENT_MASK, &mask);
    const auto size = static_cast<std::uint32_t>(offer->data->size());
    xcb_change_property(x_.c, XCB_PROP_MODE_REPLACE, request.requestor, property, incr_, 32, 1,
                        &size);
    notify(request, property);
    if (answer_ == Answer::fully) {
      transfers_.push_back({request.requestor, property, request.target, offer->data, 0});
    }
  }

  Connection x_;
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

// A requestor that reads the clipboard to its end and does nothing else: the cost of the X
// transfer itself.
class BareRequestor {
 public:
  explicit BareRequestor(const std::string& display) : x_(display) {
    clipboard_ = atom(x_.c, "CLIPBOARD");
    incr_ = atom(x_.c, "INCR");
    property_ = atom(x_.c, "RS_BENCH_TRANSFER");
    window_ = x_.createWindow(XCB_EVENT_MASK_PROPERTY_CHANGE);
    xcb_flush(x_.c);
  }

  // The bytes of `target`, or absent when refused or stalled.
  std::optional<std::string> read(const std::string& target) {
    xcb_convert_selection(x_.c, window_, clipboard_, atom(x_.c, target), property_,
                          XCB_CURRENT_TIME);
    xcb_flush(x_.c);
    const auto deadline = Clock::now() + kCaptureWait;
    auto* notified = waitFor(XCB_SELECTION_NOTIFY, deadline);
    if (!notified) return std::nullopt;
    const bool refused =
        reinterpret_cast<xcb_selection_notify_event_t*>(notified)->property == XCB_ATOM_NONE;
    std::free(notified);
    if (refused) return std::nullopt;
    std::string data;
    xcb_atom_t type = XCB_ATOM_NONE;
    take(data, type);
    if (type != incr_) return data;
    data.clear();
    for (;;) {
      auto* event = waitFor(XCB_PROPERTY_NOTIFY, deadline);
      if (!event) return std::nullopt;
      const auto changed = *reinterpret_cast<xcb_property_notify_event_t*>(event);
      std::free(event);
      if (changed.atom != property_ || changed.state != XCB_PROPERTY_NEW_VALUE) continue;
      if (take(data, type) == 0) return data;
    }
  }

 private:
  // Appends the property's value to `data` and deletes it; the number of bytes it held.
  std::size_t take(std::string& data, xcb_atom_t& type) {
    auto* reply = xcb_get_property_reply(
        x_.c, xcb_get_property(x_.c, 1, window_, property_, XCB_GET_PROPERTY_TYPE_ANY, 0, ~0U / 4),
        nullptr);
    if (!reply) return 0;
    type = reply->type;
    const auto length = static_cast<std::size_t>(xcb_get_property_value_length(reply));
    data.append(static_cast<const char*>(xcb_get_property_value(reply)), length);
    std::free(reply);
    return length;
  }

  xcb_generic_event_t* waitFor(std::uint8_t type, Clock::time_point deadline) {
    const int xfd = xcb_get_file_descriptor(x_.c);
    for (;;) {
      while (auto* event = xcb_poll_for_event(x_.c)) {
        if ((event->response_type & 0x7f) == type) return event;
        std::free(event);
      }
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0 || xcb_connection_has_error(x_.c)) return nullptr;
      pollfd descriptor{xfd, POLLIN, 0};
      poll(&descriptor, 1, static_cast<int>(left.count()));
    }
  }

  Connection x_;
  xcb_atom_t clipboard_, incr_, property_;
  xcb_window_t window_;
};

// ---------------------------------------------------------------------------------------------
// The user at the keyboard, watching for the panel. The panel is mapped when the top-level
// window holding it is: the root reports (SubstructureNotify) the MapNotify of each of its
// children, openbox's frames or unmanaged windows, and the one whose tree holds a window of
// WM_CLASS "ravelstash" named "Clipboard History" is the panel, shown from that moment.

class PanelWatcher {
 public:
  explicit PanelWatcher(const std::string& display) : x_(display) {
    wmName_ = atom(x_.c, "_NET_WM_NAME");
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x_.c, x_.root, XCB_CW_EVENT_MASK, &mask);
    const xcb_setup_t* setup = xcb_get_setup(x_.c);
    auto* mapping = xcb_get_keyboard_mapping_reply(
        x_.c,
        xcb_get_keyboard_mapping(
            x_.c, setup->min_keycode,
            static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1)),
        nullptr);
    if (!mapping) throw std::runtime_error("no keyboard mapping");
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping);
    const int perCode = mapping->keysyms_per_keycode;
    const int count = xcb_get_keyboard_mapping_keysyms_length(mapping);
    for (int i = 0; i < count; ++i) {
      const auto code = static_cast<xcb_keycode_t>(setup->min_keycode + i / perCode);
      keycodes_.try_emplace(keysyms[i], code);
    }
    std::free(mapping);
    xcb_flush(x_.c);
  }

  // Drops what the server reported so far, so that a wait afterwards sees only what follows.
  void discardEvents() {
    while (auto* event = xcb_poll_for_event(x_.c)) std::free(event);
  }

  // Presses the keys together and releases them; the moment the request left.
  Clock::time_point press(const std::vector<xcb_keysym_t>& keys) {
    for (xcb_keysym_t key : keys) fake(XCB_KEY_PRESS, key);
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) fake(XCB_KEY_RELEASE, *it);
    const auto at = Clock::now();
    xcb_flush(x_.c);
    return at;
  }

  // When the panel's top-level window was mapped; absent when it was not in time.
  std::optional<Clock::time_point> waitForMapped(Clock::duration timeout) {
    return waitFor(timeout, [this](std::uint8_t type, xcb_window_t window) {
      if (type != XCB_MAP_NOTIFY || !holdsPanel(window)) return false;
      shown_ = window;
      return true;
    });
  }

  // When the top-level window last seen mapped went away; absent when it did not in time.
  std::optional<Clock::time_point> waitForUnmapped(Clock::duration timeout) {
    return waitFor(timeout, [this](std::uint8_t type, xcb_window_t window) {
      return (type == XCB_UNMAP_NOTIFY || type == XCB_DESTROY_NOTIFY) && window == shown_;
    });
  }

 private:
  std::optional<Clock::time_point> waitFor(
      Clock::duration timeout, const std::function<bool(std::uint8_t, xcb_window_t)>& wanted) {
    const auto deadline = Clock::now() + timeout;
    const int xfd = xcb_get_file_descriptor(x_.c);
    for (;;) {
      while (auto* event = xcb_poll_for_event(x_.c)) {
        const auto at = Clock::now();
        const auto type = static_cast<std::uint8_t>(event->response_type & 0x7f);
        xcb_window_t window = XCB_WINDOW_NONE;
        if (type == XCB_MAP_NOTIFY) {
          window = reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
        } else if (type == XCB_UNMAP_NOTIFY) {
          window = reinterpret_cast<xcb_unmap_notify_event_t*>(event)->window;
        } else if (type == XCB_DESTROY_NOTIFY) {
          window = reinterpret_cast<xcb_destroy_notify_event_t*>(event)->window;
        }
        std::free(event);
        if (window != XCB_WINDOW_NONE && wanted(type, window)) return at;
      }
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0 || xcb_connection_has_error(x_.c)) return std::nullopt;
      pollfd descriptor{xfd, POLLIN, 0};
      poll(&descriptor, 1, static_cast<int>(left.count()));
    }
  }

  void fake(std::uint8_t type, xcb_keysym_t key) {
    const auto code = keycodes_.find(key);
    if (code == keycodes_.end()) throw std::runtime_error("no keycode for a key we press");
    xcb_test_fake_input(x_.c, type, code->second, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
  }

  bool holdsPanel(xcb_window_t window) {
    if (property(x_.c, window, wmName_) == kPanelTitle &&
        property(x_.c, window, XCB_ATOM_WM_CLASS).starts_with(std::string("ravelstash\0", 11))) {
      return true;
    }
    auto* tree = xcb_query_tree_reply(x_.c, xcb_query_tree(x_.c, window), nullptr);
    if (!tree) return false;
    bool found = false;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i) {
      found = holdsPanel(children[i]);
    }
    std::free(tree);
    return found;
  }

  Connection x_;
  xcb_atom_t wmName_;
  std::map<xcb_keysym_t, xcb_keycode_t> keycodes_;
  xcb_window_t shown_ = XCB_WINDOW_NONE;
};

constexpr xcb_keysym_t kControlL = 0xffe3;
constexpr xcb_keysym_t kSuperL = 0xffeb;
constexpr xcb_keysym_t kV = 0x0076;
constexpr xcb_keysym_t kEscape = 0xff1b;

// ---------------------------------------------------------------------------------------------
// Content and process figures

// A PNG of random pixels, which does not compress: its size is about 3 bytes a pixel.
std::shared_ptr<const std::string> randomPng(int side, unsigned seed) {
  QImage image(side, side, QImage::Format_RGB888);
  std::mt19937 generator(seed);
  for (int y = 0; y < side; ++y) {
    auto* line = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
    for (int i = 0; i < side * 3 / 4; ++i) line[i] = generator();
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // Quality 80 is zlib level 1: random pixels would not shrink at any level, only take longer.
  if (!image.save(&buffer, "PNG", 80)) throw std::runtime_error("cannot encode a PNG");
  return std::make_shared<const std::string>(bytes.constData(), bytes.size());
}

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Proportional set size in MB: shared library pages count by the share each process has.
double pssMb(pid_t pid) {
  std::istringstream in(readFile("/proc/" + std::to_string(pid) + "/smaps_rollup"));
  std::string key;
  long kb = 0;
  while (in >> key) {
    if (key == "Pss:") {
      in >> kb;
      return static_cast<double>(kb) / 1024.0;
    }
    in.ignore(1 << 12, '\n');
  }
  return -1;
}

struct TaskCost {
  double cpuMs = 0;  // the scheduler's nanoseconds, from schedstat
  long voluntary = 0;
  long nonvoluntary = 0;
};

struct ProcessCost {
  double cpuMs = 0;  // utime + stime in clock ticks, threads that ended included
  std::map<std::string, TaskCost> tasks;
};

ProcessCost processCost(pid_t pid) {
  ProcessCost cost;
  const std::string base = "/proc/" + std::to_string(pid);
  const std::string stat = readFile(base + "/stat");
  const auto close = stat.rfind(')');
  if (close != std::string::npos) {
    std::istringstream fields(stat.substr(close + 2));
    std::vector<std::string> field;
    for (std::string f; fields >> f;) field.push_back(f);
    // Fields 14 and 15 of the whole line; the list starts at field 3.
    if (field.size() > 13) {
      cost.cpuMs = (std::stod(field[11]) + std::stod(field[12])) * 1000.0 /
                   static_cast<double>(sysconf(_SC_CLK_TCK));
    }
  }
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator(base + "/task", error)) {
    TaskCost& taskCost = cost.tasks[task.path().filename()];
    std::istringstream schedstat(readFile(task.path() / "schedstat"));
    double ns = 0;
    if (schedstat >> ns) taskCost.cpuMs = ns / 1e6;
    std::istringstream status(readFile(task.path() / "status"));
    for (std::string line; std::getline(status, line);) {
      if (line.starts_with("voluntary_ctxt_switches:"))
        taskCost.voluntary = std::stol(line.substr(24));
      if (line.starts_with("nonvoluntary_ctxt_switches:"))
        taskCost.nonvoluntary = std::stol(line.substr(27));
    }
  }
  return cost;
}

// What the threads alive at the end did since `before`; threads that ended meanwhile took
// their counts with them, so they are only counted.
struct IdleCost {
  double cpuMs = 0;
  double cpuPreciseMs = 0;
  long voluntary = 0;
  long nonvoluntary = 0;
  int started = 0;
  int ended = 0;
};

IdleCost idleCost(const ProcessCost& before, const ProcessCost& after) {
  IdleCost cost;
  cost.cpuMs = after.cpuMs - before.cpuMs;
  for (const auto& [tid, end] : after.tasks) {
    const auto start = before.tasks.find(tid);
    const TaskCost from = start == before.tasks.end() ? TaskCost{} : start->second;
    if (start == before.tasks.end()) ++cost.started;
    cost.cpuPreciseMs += end.cpuMs - from.cpuMs;
    cost.voluntary += end.voluntary - from.voluntary;
    cost.nonvoluntary += end.nonvoluntary - from.nonvoluntary;
  }
  for (const auto& [tid, start] : before.tasks) cost.ended += after.tasks.count(tid) ? 0 : 1;
  return cost;
}

// Waits until the process has stopped working (under 5 ms of CPU over 200 ms), so that what
// comes next does not share the processors with work left over.
void waitUntilIdle(pid_t pid) {
  const auto cpu = [pid] {
    double ms = 0;
    for (const auto& [tid, task] : processCost(pid).tasks) ms += task.cpuMs;
    return ms;
  };
  const auto deadline = Clock::now() + 10s;
  for (double last = cpu(); Clock::now() < deadline;) {
    std::this_thread::sleep_for(200ms);
    const double now = cpu();
    if (now - last < 5) return;
    last = now;
  }
}

// ---------------------------------------------------------------------------------------------
// The report

struct Row {
  std::string figure;
  std::vector<double> values;
  std::string unit;
  std::string target;
};

std::string format(double value) {
  char text[32];
  std::snprintf(text, sizeof text, value < 10 ? "%.2f" : value < 1000 ? "%.1f" : "%.0f", value);
  return text;
}

void printTable(const std::vector<Row>& rows) {
  std::printf("\n%-60s %9s %9s %9s %-6s %s\n", "figure", "median", "min", "max", "unit",
              "issue's target");
  std::printf("%s\n", std::string(136, '-').c_str());
  for (const Row& row : rows) {
    std::string median = "n/a", low = "", high = "";
    if (!row.values.empty()) {
      std::vector<double> sorted = row.values;
      std::sort(sorted.begin(), sorted.end());
      const std::size_t n = sorted.size();
      median = format(n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2);
      if (n > 1) {
        low = format(sorted.front());
        high = format(sorted.back());
      }
    }
    std::printf("%-60s %9s %9s %9s %-6s %s\n", row.figure.c_str(), median.c_str(), low.c_str(),
                high.c_str(), row.unit.c_str(), row.target.c_str());
  }
  std::fflush(stdout);
}

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

int envNumber(const char* name, int fallback) {
  const char* value = std::getenv(name);
  return value && *value ? std::atoi(value) : fallback;
}

// A home, configuration and runtime folder of the run's own, so that nothing of the user's is
// read or touched, and no session bus is reached (a tray would dock there instead).
class PrivateEnvironment {
 public:
  PrivateEnvironment() {
    char pattern[] = "/tmp/rs_program_bench.XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    const auto config = root_ / "config";
    std::filesystem::create_directories(config / "ravelstash");
    std::filesystem::create_directories(root_ / "runtime");
    std::filesystem::permissions(root_ / "runtime", std::filesystem::perms::owner_all);
    // Room for the 50 entries the memory figure fills.
    std::ofstream(config / "ravelstash" / "settings.json") << "{\"maxItems\": 50}\n";
    setenv("HOME", root_.c_str(), 1);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root_ / "runtime").c_str(), 1);
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (root_ / "no-bus").string()).c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("QT_QPA_PLATFORM");
    unsetenv("QT_QPA_PLATFORMTHEME");
    unsetenv("XAUTHORITY");
  }
  ~PrivateEnvironment() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

 private:
  std::filesystem::path root_;
};

// ---------------------------------------------------------------------------------------------

class Bench {
 public:
  Bench(std::string program, int runs, int idleSeconds)
      : program_(std::move(program)), runs_(runs), idleSeconds_(idleSeconds) {
    const std::string binary = readFile(program_);
    if (binary.empty()) throw std::runtime_error("cannot read " + program_);
    logsThumbnails_ = binary.find(kThumbnailReady) != std::string::npos;
    setenv("DISPLAY", server_.display().c_str(), 1);
    Connection x(server_.display());
    wm_.emplace(std::vector<std::string>{"openbox", "--sm-disable"}, true);
    const xcb_atom_t check = atom(x.c, "_NET_SUPPORTING_WM_CHECK");
    if (!pollUntil([&] { return !property(x.c, x.root, check).empty(); }, kStartWait))
      throw std::runtime_error("openbox did not start");
    tray_.emplace(std::vector<std::string>{"trayer", "--edge", "top", "--align", "right"}, true);
    const xcb_atom_t trayS0 = atom(x.c, "_NET_SYSTEM_TRAY_S0");
    if (!pollUntil([&] { return selectionOwner(x.c, trayS0) != XCB_WINDOW_NONE; }, kStartWait))
      throw std::runtime_error("trayer did not start");
    owner_.emplace(server_.display());
    requestor_.emplace(server_.display());
    watcher_.emplace(server_.display());
  }

  void run() {
    minimalTray();
    launches();
    {
      auto program = start();
      copyText(*program);
      shortcut(*program);
      largeImage(*program);
    }
    auto program = start();
    memory(*program);
    idle(*program);
    printTable(rows_);
    printStartup();
  }

 private:
  std::unique_ptr<LoggedProgram> start() {
    auto program = std::make_unique<LoggedProgram>(std::vector<std::string>{program_});
    if (!program->waitFor(kRunning, 0, kStartWait))
      throw std::runtime_error(program_ + " did not start");
    std::this_thread::sleep_for(kSettle);
    return program;
  }

  // Copies come when the user makes them, not just after the program recorded the one before:
  // a pause of random length (up to a second) keeps them from lining up with anything periodic
  // in the program, so that the figures are those of a copy at any moment.
  void pauseAtRandom() { std::this_thread::sleep_for(std::chrono::milliseconds(random_() % 1000)); }

  // Puts a new text on the clipboard and waits until the program recorded it: whatever it was
  // busy with before is over.
  bool settleClipboard(LoggedProgram& program) {
    const std::size_t from = program.lineCount();
    owner_->take({{"UTF8_STRING",
                   std::make_shared<const std::string>("settle " + std::to_string(++counter_))}});
    return program.waitFor(kCaptured, from, kCaptureWait).has_value();
  }

  void minimalTray() {
    progress("minimal Qt tray program: launch to event loop, idle PSS");
    std::vector<double> loop, pss;
    for (int i = 0; i < runs_; ++i) {
      LoggedProgram tray({RS_MINIMAL_TRAY_PATH});
      const auto running = tray.waitFor(kTrayLoop, 0, kStartWait);
      if (!running) throw std::runtime_error("the minimal tray program did not start");
      loop.push_back(millis(*running - tray.started()));
      if (tray.waitFor("tray missing", 0, 0s)) progress("the minimal program saw no tray");
      std::this_thread::sleep_for(kSettle);
      pss.push_back(pssMb(tray.pid()));
    }
    trayLoopMs_ = median(loop);
    trayPssMb_ = median(pss);
    rows_.push_back({"minimal Qt tray program: exec -> event loop", loop, "ms", "(reference)"});
    rows_.push_back({"minimal Qt tray program: idle PSS", pss, "MiB", "(reference)"});
  }

  void launches() {
    progress("launch -> first copy in the history, with the clipboard changing every 15 ms");
    std::vector<double> first, running, pss;
    for (int i = 0; i < runs_; ++i) {
      owner_->churn(true);
      LoggedProgram program({program_});
      const auto up = program.waitFor(kRunning, 0, kStartWait);
      const auto captured = program.waitFor(kCaptured, 0, kCaptureWait);
      owner_->churn(false);
      if (up) running.push_back(millis(*up - program.started()));
      if (captured) first.push_back(millis(*captured - program.started()));
      if (i == 0) {
        startupLines_ = program.lines();
        startupExec_ = program.started();
      }
      std::this_thread::sleep_for(kSettle);
      pss.push_back(pssMb(program.pid()));
    }
    const double target = trayLoopMs_ + 100;
    rows_.push_back({"1 launch -> first copy in the history", first, "ms",
                     "<= " + format(target) + " (minimal Qt event loop + 100)"});
    rows_.push_back({"  launch -> \"Ravelstash is running\"", running, "ms", ""});
    rows_.push_back({"6 idle PSS, 2 s after start (one text entry)", pss, "MiB",
                     "<= " + format(trayPssMb_ * 1.3) + " (1.3x minimal Qt)"});
    std::vector<double> ratio;
    for (double p : pss) ratio.push_back(p / trayPssMb_);
    rows_.push_back({"  idle PSS / minimal Qt tray program's", ratio, "x", "<= 1.3"});
  }

  void copyText(LoggedProgram& program) {
    progress("copy 1 KiB text -> history");
    std::vector<double> took;
    for (int i = 0; i <= runs_; ++i) {
      std::string text = "copy " + std::to_string(++counter_) + " ";
      text.resize(1024, 'x');
      pauseAtRandom();
      const std::size_t from = program.lineCount();
      const auto taken =
          owner_->take({{"UTF8_STRING", std::make_shared<const std::string>(std::move(text))}});
      const auto captured = program.waitFor(kCaptured, from, kCaptureWait);
      // The first copy of a run warms up what a fresh program loads on first use.
      if (captured && i > 0) took.push_back(millis(*captured - taken));
    }
    rows_.push_back({"3 copy 1 KiB text -> in the history", took, "ms", "<= 10"});
  }

  // Shortcut to panel mapped, then Escape to panel unmapped; the time to map, or absent.
  std::optional<double> openPanel(const std::string& what) {
    watcher_->discardEvents();
    const auto pressed = watcher_->press({kControlL, kSuperL, kV});
    const auto mapped = watcher_->waitForMapped(kPanelWait);
    if (mapped) {
      std::this_thread::sleep_for(kReaction);
      bool closed = false;
      for (int i = 0; i < kEscapePresses && !closed; ++i) {
        watcher_->press({kEscape});
        closed = watcher_->waitForUnmapped(kEscapeRetry).has_value();
      }
      if (!closed) {
        // It never had the keyboard: the shortcut closes it as well.
        ++escapeIgnored_;
        watcher_->press({kControlL, kSuperL, kV});
        if (!watcher_->waitForUnmapped(kPanelWait)) progress("the panel stays open, " + what);
      }
    }
    if (!mapped) return std::nullopt;
    return millis(*mapped - pressed);
  }

  void shortcut(LoggedProgram& program) {
    progress("shortcut -> panel mapped, quiet and behind stalling owners");
    std::vector<double> quiet;
    std::optional<double> first;
    for (int i = 0; i <= runs_; ++i) {
      const auto took = openPanel("clipboard quiet");
      if (i == 0)
        first = took;
      else if (took)
        quiet.push_back(*took);
    }
    rows_.push_back({"7 shortcut -> panel, first time",
                     first ? std::vector{*first} : std::vector<double>{}, "ms", "<= 100"});
    rows_.push_back({"7 shortcut -> panel, clipboard quiet", quiet, "ms", "<= 100"});

    const auto png = randomPng(836, 77);
    struct Case {
      std::string name;
      std::function<std::unique_ptr<ChildProcess>()> own;
    };
    const std::vector<Case> cases = {
        {"(a) silent owner",
         [&] {
           owner_->take({{"UTF8_STRING", std::make_shared<const std::string>("never sent")}},
                        Answer::never);
           return nullptr;
         }},
        {"(b) INCR stalled after its start",
         [&] {
           owner_->take({{"image/png", png}}, Answer::incrThenStall);
           return nullptr;
         }},
        {"(c) Qt copying a 4000x3000 photo",
         [&] {
           auto qt = std::make_unique<ChildProcess>(
               std::vector<std::string>{RS_QT_IMAGE_OWNER_PATH, "--photo"}, true);
           if (!qt->waitForLine("ready", kStartWait)) progress("the Qt owner did not start");
           return qt;
         }},
    };
    for (const Case& c : cases) {
      std::vector<double> took;
      int missed = 0;
      for (int i = 0; i < runs_; ++i) {
        auto qt = c.own();
        std::this_thread::sleep_for(kCaptureInProgress);
        const auto opened = openPanel(c.name);
        if (opened)
          took.push_back(*opened);
        else
          ++missed;
        if (!settleClipboard(program)) progress("no capture after " + c.name);
      }
      rows_.push_back({"7 shortcut -> panel, " + c.name +
                           (missed ? " [" + std::to_string(missed) + " never mapped]" : ""),
                       took, "ms", "<= 100"});
    }
    rows_.push_back({"  openings where Escape never reached the panel",
                     {double(escapeIgnored_)},
                     "",
                     "of " + std::to_string(4 * runs_ + 1) + " (closed by the shortcut)"});
  }

  void largeImage(LoggedProgram& program) {
    progress("20 MB PNG -> history and thumbnail, and the bare X transfer of it");
    std::vector<double> entry, thumbnail, bare, ratio;
    std::size_t bytes = 0;
    for (int i = 0; i < runs_; ++i) {
      // Under the default 20 MB limit on a format, which would leave a larger one out.
      const auto png = randomPng(2560, 1000 + static_cast<unsigned>(i));
      bytes = png->size();
      pauseAtRandom();
      const std::size_t from = program.lineCount();
      const auto taken = owner_->take({{"image/png", png}});
      const auto captured = program.waitFor(kCaptured, from, kCaptureWait);
      if (!captured) {
        progress("the 20 MB PNG was not captured");
        continue;
      }
      entry.push_back(millis(*captured - taken));
      if (logsThumbnails_) {
        if (const auto ready = program.waitFor(kThumbnailReady, from, kCaptureWait))
          thumbnail.push_back(millis(*ready - taken));
      }
      // The same bytes from the same owner, once the program is done with them.
      waitUntilIdle(program.pid());
      const auto start = Clock::now();
      const auto read = requestor_->read("image/png");
      if (read && read->size() == png->size()) {
        bare.push_back(millis(Clock::now() - start));
        ratio.push_back(entry.back() / bare.back());
      }
    }
    const std::string size = format(static_cast<double>(bytes) / 1e6) + " MB";
    rows_.push_back({"4 copy 20 MB PNG (" + size + ") -> entry in the history", entry, "ms",
                     "<= 1.2x bare transfer"});
    rows_.push_back({"4 copy 20 MB PNG -> thumbnail ready", thumbnail, "ms",
                     logsThumbnails_ ? "" : "(the binary does not log it)"});
    rows_.push_back(
        {"4 bare X transfer of the same PNG (INCR, 256 KiB chunks)", bare, "ms", "(reference)"});
    rows_.push_back({"  entry / bare transfer", ratio, "x", "<= 1.2"});
  }

  void memory(LoggedProgram& program) {
    constexpr int kCopies = 50;
    progress("memory over 50 copies of distinct 2 MB PNGs");
    std::vector<std::shared_ptr<const std::string>> pngs;
    double held = 0;
    for (int i = 0; i < kCopies; ++i) {
      pngs.push_back(randomPng(836, 5000 + static_cast<unsigned>(i)));
      held += static_cast<double>(pngs.back()->size()) / (1 << 20);
    }
    const double before = pssMb(program.pid());
    int recorded = 0;
    for (const auto& png : pngs) {
      const std::size_t from = program.lineCount();
      owner_->take({{"image/png", png}});
      if (program.waitFor(kCaptured, from, kCaptureWait)) ++recorded;
      if (logsThumbnails_) program.waitFor(kThumbnailReady, from, kCaptureWait);
    }
    waitUntilIdle(program.pid());
    std::this_thread::sleep_for(kSettle);
    const double after = pssMb(program.pid());
    const double growth = after - before;
    rows_.push_back({"2 PSS before the PNG copies", {before}, "MiB", ""});
    rows_.push_back({"2 PSS after " + std::to_string(recorded) + " of 50 PNG copies recorded",
                     {after},
                     "MiB",
                     ""});
    rows_.push_back({"2 PSS growth for " + format(held) + " MiB of PNG bytes held",
                     {growth},
                     "MiB",
                     "<= " + format(held * 1.15)});
    rows_.push_back({"  growth / bytes held", {growth / held}, "x", "<= 1.15"});
  }

  void idle(LoggedProgram& program) {
    progress("idle for " + std::to_string(idleSeconds_) +
             " s: the program (50 entries) and the minimal Qt tray program beside it");
    LoggedProgram tray({RS_MINIMAL_TRAY_PATH});
    tray.waitFor(kTrayLoop, 0, kStartWait);
    std::this_thread::sleep_for(kSettle);
    const ProcessCost before = processCost(program.pid());
    const ProcessCost trayBefore = processCost(tray.pid());
    std::this_thread::sleep_for(std::chrono::seconds(idleSeconds_));
    const IdleCost cost = idleCost(before, processCost(program.pid()));
    const IdleCost trayCost = idleCost(trayBefore, processCost(tray.pid()));
    const std::string over = " over " + std::to_string(idleSeconds_) + " s";
    std::string threads;
    if (cost.started || cost.ended) {
      threads = " [" + std::to_string(cost.started) + " threads started, " +
                std::to_string(cost.ended) + " ended]";
    }
    rows_.push_back({"5 idle CPU" + over + " (utime+stime)", {cost.cpuMs}, "ms", "0"});
    rows_.push_back(
        {"5 idle CPU" + over + " (schedstat)" + threads, {cost.cpuPreciseMs}, "ms", "0"});
    rows_.push_back({"5 idle context switches" + over + ", voluntary (wakeups)",
                     {static_cast<double>(cost.voluntary)},
                     "",
                     "0"});
    rows_.push_back({"5 idle context switches" + over + ", involuntary",
                     {static_cast<double>(cost.nonvoluntary)},
                     "",
                     "0"});
    rows_.push_back({"  minimal Qt tray program: idle CPU (schedstat)",
                     {trayCost.cpuPreciseMs},
                     "ms",
                     "(reference)"});
    rows_.push_back({"  minimal Qt tray program: idle context switches",
                     {static_cast<double>(trayCost.voluntary + trayCost.nonvoluntary)},
                     "",
                     "(reference)"});
  }

  // Where the first launch spent its time, by the log lines it wrote.
  void printStartup() {
    if (startupLines_.empty()) return;
    std::printf("\nThe first launch's log, in ms after exec:\n");
    for (const Line& line : startupLines_) {
      std::printf("  %8.1f  %s\n", millis(line.at - startupExec_), line.text.c_str());
      if (line.text.find(kCaptured) != std::string::npos) break;
    }
  }

  std::string program_;
  int runs_;
  int idleSeconds_;
  bool logsThumbnails_ = false;
  XvfbServer server_;
  std::optional<ChildProcess> wm_;
  std::optional<ChildProcess> tray_;
  std::optional<ClipboardOwner> owner_;
  std::optional<BareRequestor> requestor_;
  std::optional<PanelWatcher> watcher_;
  std::vector<Row> rows_;
  double trayLoopMs_ = 0;
  double trayPssMb_ = 0;
  std::vector<Line> startupLines_;
  Clock::time_point startupExec_;
  int counter_ = 0;
  int escapeIgnored_ = 0;
  std::mt19937 random_{20240611};
};

}  // namespace

int main(int argc, char** argv) {
  std::string program = RS_PROGRAM_PATH;
  if (const char* chosen = std::getenv("RAVELSTASH"); chosen && *chosen) program = chosen;
  if (argc > 1) program = argv[1];
  const int runs = std::max(1, envNumber("RS_BENCH_RUNS", 5));
  const int idleSeconds = std::max(1, envNumber("RS_BENCH_IDLE_SECONDS", 60));
  signal(SIGPIPE, SIG_IGN);
  try {
    PrivateEnvironment environment;
    std::printf(
        "rs_program_bench: %s on a private Xvfb with openbox and trayer; %d runs a "
        "figure, %d s idle\n",
        program.c_str(), runs, idleSeconds);
    std::fflush(stdout);
    Bench bench(program, runs, idleSeconds);
    bench.run();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "rs_program_bench: %s\n", error.what());
    return 1;
  }
  return 0;
}
