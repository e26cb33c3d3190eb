// rs_wayland_test_owner: another client of the seat's clipboard for the Wayland tests, through
// ext-data-control-v1 where the compositor offers it, else wlr-data-control. It owns the
// clipboard with scripted types, or reads it once.
//
// Owning (the types are offered in the order given):
//   --text TYPE TEXT      offer TYPE with TEXT          --file TYPE PATH   offer TYPE with a file
//   --silent TYPE         offer TYPE and never write nor close what is asked for it
//   --huge TYPE           offer TYPE and write to the reader until it closes its end
//   --trickle TYPE MS     offer TYPE and write one byte every MS milliseconds, never ending
//   --primary             own the primary selection too, with the same types
//   --primary-only        own the primary selection alone, as text selected elsewhere
//   --once                write each served type in one blocking write() and close, as Qt's
//                         clipboard does: on a non-blocking descriptor that call writes only
//                         what fits in the pipe ("short TYPE N" then, else "served TYPE")
// Prints "ready" once the compositor announced the selection, "asked TYPE" for every request,
// "served TYPE" once a request was written whole and "cancelled" when another client took the
// clipboard; it stays until SIGTERM or SIGINT, holding what it never answered.
//
// Reading:
//   --read TYPE           write the selection's TYPE to stdout; exit 1 when it is not offered
//   --list                print the selection's types, one a line
//   --primary             the primary selection instead
// A read that gets no byte for 60 s gives up with exit status 3.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ext-data-control-v1-client-protocol.h"
#include "wlr-data-control-unstable-v1-client-protocol.h"

namespace {

using Clock = std::chrono::steady_clock;

enum class Behaviour { serve, silent, huge, trickle };

struct Offered {
  std::string type;
  Behaviour behaviour = Behaviour::serve;
  std::string bytes;
  int intervalMs = 0;
};

struct Options {
  std::vector<Offered> offers;
  bool primary = false;
  bool primaryOnly = false;
  bool once = false;
  std::optional<std::string> read;
  bool list = false;
};

[[noreturn]] void fail(const std::string& message, int status = 2) {
  std::fprintf(stderr, "rs_wayland_test_owner: %s\n", message.c_str());
  std::exit(status);
}

void say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

Options parse(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) fail("missing value after " + flag);
      return argv[++i];
    };
    // Types may hold '=' (text/plain;charset=utf-8), so a type and its value are two arguments.
    if (flag == "--text") {
      std::string type = value();
      options.offers.push_back({type, Behaviour::serve, value(), 0});
    } else if (flag == "--file") {
      std::string type = value();
      const std::string path = value();
      std::ifstream in(path, std::ios::binary);
      if (!in) fail("cannot read " + path);
      options.offers.push_back(
          {type, Behaviour::serve, std::string(std::istreambuf_iterator<char>(in), {}), 0});
    } else if (flag == "--silent") {
      options.offers.push_back({value(), Behaviour::silent, {}, 0});
    } else if (flag == "--huge") {
      options.offers.push_back({value(), Behaviour::huge, {}, 0});
    } else if (flag == "--trickle") {
      std::string type = value();
      options.offers.push_back({type, Behaviour::trickle, {}, std::stoi(value())});
    } else if (flag == "--primary") {
      options.primary = true;
    } else if (flag == "--primary-only") {
      options.primaryOnly = true;
    } else if (flag == "--once") {
      options.once = true;
    } else if (flag == "--read") {
      options.read = value();
    } else if (flag == "--list") {
      options.list = true;
    } else {
      fail("unknown option " + flag);
    }
  }
  if (options.offers.empty() == !(options.read || options.list)) {
    fail("give either types to offer or --read TYPE or --list");
  }
  return options;
}

// The names one protocol gives its objects and calls, so that one client serves both.
struct Ext {
  using Manager = ext_data_control_manager_v1;
  using Device = ext_data_control_device_v1;
  using Source = ext_data_control_source_v1;
  using Offer = ext_data_control_offer_v1;
  using DeviceListener = ext_data_control_device_v1_listener;
  using SourceListener = ext_data_control_source_v1_listener;
  using OfferListener = ext_data_control_offer_v1_listener;
  static constexpr const wl_interface* manager = &ext_data_control_manager_v1_interface;
  static constexpr std::uint32_t version = 1;

  static Device* device(Manager* m, wl_seat* seat) {
    return ext_data_control_manager_v1_get_data_device(m, seat);
  }
  static Source* source(Manager* m) { return ext_data_control_manager_v1_create_data_source(m); }
  static void offer(Source* s, const char* type) { ext_data_control_source_v1_offer(s, type); }
  static void setSelection(Device* d, Source* s) { ext_data_control_device_v1_set_selection(d, s); }
  static void setPrimary(Device* d, Source* s) {
    ext_data_control_device_v1_set_primary_selection(d, s);
  }
  static void receive(Offer* o, const char* type, int fd) {
    ext_data_control_offer_v1_receive(o, type, fd);
  }
  static void listen(Device* d, const DeviceListener* l, void* data) {
    ext_data_control_device_v1_add_listener(d, l, data);
  }
  static void listen(Source* s, const SourceListener* l, void* data) {
    ext_data_control_source_v1_add_listener(s, l, data);
  }
  static void listen(Offer* o, const OfferListener* l, void* data) {
    ext_data_control_offer_v1_add_listener(o, l, data);
  }
};

struct Wlr {
  using Manager = zwlr_data_control_manager_v1;
  using Device = zwlr_data_control_device_v1;
  using Source = zwlr_data_control_source_v1;
  using Offer = zwlr_data_control_offer_v1;
  using DeviceListener = zwlr_data_control_device_v1_listener;
  using SourceListener = zwlr_data_control_source_v1_listener;
  using OfferListener = zwlr_data_control_offer_v1_listener;
  static constexpr const wl_interface* manager = &zwlr_data_control_manager_v1_interface;
  static constexpr std::uint32_t version = 2;  // the one with the primary selection

  static Device* device(Manager* m, wl_seat* seat) {
    return zwlr_data_control_manager_v1_get_data_device(m, seat);
  }
  static Source* source(Manager* m) { return zwlr_data_control_manager_v1_create_data_source(m); }
  static void offer(Source* s, const char* type) { zwlr_data_control_source_v1_offer(s, type); }
  static void setSelection(Device* d, Source* s) {
    zwlr_data_control_device_v1_set_selection(d, s);
  }
  static void setPrimary(Device* d, Source* s) {
    zwlr_data_control_device_v1_set_primary_selection(d, s);
  }
  static void receive(Offer* o, const char* type, int fd) {
    zwlr_data_control_offer_v1_receive(o, type, fd);
  }
  static void listen(Device* d, const DeviceListener* l, void* data) {
    zwlr_data_control_device_v1_add_listener(d, l, data);
  }
  static void listen(Source* s, const SourceListener* l, void* data) {
    zwlr_data_control_source_v1_add_listener(s, l, data);
  }
  static void listen(Offer* o, const OfferListener* l, void* data) {
    zwlr_data_control_offer_v1_add_listener(o, l, data);
  }
};

// One reader's pipe, written as it takes the data.
struct Writer {
  int fd = -1;
  const Offered* offered = nullptr;
  std::size_t written = 0;
  Clock::time_point nextByte;  // --trickle
};

// Written to readers; --huge repeats it.
const std::string& pattern() {
  static const std::string bytes = [] {
    std::string b(64 * 1024, '\0');
    for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<char>('a' + i % 26);
    return b;
  }();
  return bytes;
}

template <typename P>
class Client {
 public:
  Client(wl_display* display, typename P::Manager* manager, wl_seat* seat, const Options& options)
      : display_(display), manager_(manager), options_(options) {
    device_ = P::device(manager, seat);
    P::listen(device_, &kDeviceListener, this);
  }

  int own(int signals) {
    if (options_.primaryOnly) {
      P::setPrimary(device_, makeSource());
    } else {
      source_ = makeSource();
      P::setSelection(device_, source_);
      if (options_.primary) P::setPrimary(device_, makeSource());
    }
    if (wl_display_roundtrip(display_) < 0) fail("the compositor closed the connection");
    if (options_.primaryOnly ? !primary_ : cancelled_ || !selection_) {
      fail("the compositor did not announce our selection");
    }
    say("ready");
    return loop(signals);
  }

  int read() {
    if (wl_display_roundtrip(display_) < 0) fail("the compositor closed the connection");
    typename P::Offer* offer = options_.primary ? primary_ : selection_;
    const std::vector<std::string>& types = offer ? types_[offer] : none_;
    if (options_.list) {
      for (const std::string& type : types) say(type);
      return 0;
    }
    if (std::find(types.begin(), types.end(), *options_.read) == types.end()) {
      fail(*options_.read + " is not offered", 1);
    }
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) fail("pipe failed");
    P::receive(offer, options_.read->c_str(), ends[1]);
    wl_display_flush(display_);
    close(ends[1]);
    char buffer[1 << 16];
    for (;;) {
      pollfd descriptor{ends[0], POLLIN, 0};
      if (poll(&descriptor, 1, 60'000) == 0) fail("the owner sent nothing for 60 s", 3);
      const ssize_t got = ::read(ends[0], buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) fail(std::string("reading failed: ") + std::strerror(errno));
      if (got == 0) return 0;
      if (std::fwrite(buffer, 1, static_cast<std::size_t>(got), stdout) !=
          static_cast<std::size_t>(got)) {
        fail("cannot write the data out");
      }
      std::fflush(stdout);
    }
  }

 private:
  typename P::Source* makeSource() {
    typename P::Source* source = P::source(manager_);
    for (const Offered& offered : options_.offers) P::offer(source, offered.type.c_str());
    P::listen(source, &kSourceListener, this);
    return source;
  }

  void onSend(const char* type, int fd) {
    say(std::string("asked ") + type);
    const auto found = std::find_if(options_.offers.begin(), options_.offers.end(),
                                    [type](const Offered& o) { return o.type == type; });
    if (found == options_.offers.end()) {
      close(fd);
    } else if (found->behaviour == Behaviour::silent) {
      held_.push_back(fd);  // never written, never closed: the reader must give up by itself
    } else if (options_.once && found->behaviour == Behaviour::serve) {
      // Blocks until the reader has taken it all, unless the descriptor does not block.
      const ssize_t n = write(fd, found->bytes.data(), found->bytes.size());
      close(fd);
      say(n == static_cast<ssize_t>(found->bytes.size())
              ? "served " + found->type
              : "short " + found->type + " " + std::to_string(n));
    } else {
      fcntl(fd, F_SETFL, O_NONBLOCK);
      writers_.push_back({fd, &*found, 0, Clock::now()});
    }
  }

  // Writes what the reader takes without blocking; false once the writer is done.
  bool serve(Writer& writer) {
    const Offered& offered = *writer.offered;
    for (;;) {
      const char* data = nullptr;
      std::size_t size = 0;
      if (offered.behaviour == Behaviour::serve) {
        if (writer.written == offered.bytes.size()) {
          say("served " + offered.type);
          return false;
        }
        data = offered.bytes.data() + writer.written;
        size = offered.bytes.size() - writer.written;
      } else if (offered.behaviour == Behaviour::huge) {
        data = pattern().data();
        size = pattern().size();
      } else {  // trickle
        if (Clock::now() < writer.nextByte) return true;
        data = pattern().data();
        size = 1;
        writer.nextByte = Clock::now() + std::chrono::milliseconds(offered.intervalMs);
      }
      const ssize_t n = write(writer.fd, data, size);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno == EAGAIN) return true;
      if (n < 0) return false;  // the reader closed its end
      writer.written += static_cast<std::size_t>(n);
      if (offered.behaviour == Behaviour::trickle) return true;
    }
  }

  int loop(int signals) {
    for (;;) {
      while (wl_display_prepare_read(display_) != 0) wl_display_dispatch_pending(display_);
      wl_display_flush(display_);
      std::vector<pollfd> descriptors = {{wl_display_get_fd(display_), POLLIN, 0},
                                         {signals, POLLIN, 0}};
      int timeout = -1;
      for (const Writer& writer : writers_) {
        if (writer.offered->behaviour == Behaviour::trickle) {
          descriptors.push_back({-1, 0, 0});
          const auto left =
              std::chrono::ceil<std::chrono::milliseconds>(writer.nextByte - Clock::now());
          const int wait = static_cast<int>(std::max<std::int64_t>(0, left.count()));
          timeout = timeout < 0 ? wait : std::min(timeout, wait);
        } else {
          descriptors.push_back({writer.fd, POLLOUT, 0});
        }
      }
      const int ready = poll(descriptors.data(), descriptors.size(), timeout);
      if (ready > 0 && (descriptors[0].revents & POLLIN)) {
        wl_display_read_events(display_);
      } else {
        wl_display_cancel_read(display_);
      }
      if (descriptors[1].revents & POLLIN) return 0;
      // The writers polled, by position; those added by the events below wait for the next turn.
      std::vector<bool> done(writers_.size(), false);
      for (std::size_t i = 0; i + 2 < descriptors.size(); ++i) {
        if (descriptors[i + 2].fd < 0 || descriptors[i + 2].revents != 0) {
          done[i] = !serve(writers_[i]);
        }
      }
      for (std::size_t i = done.size(); i-- > 0;) {
        if (!done[i]) continue;
        close(writers_[i].fd);
        writers_.erase(writers_.begin() + static_cast<std::ptrdiff_t>(i));
      }
      if (wl_display_dispatch_pending(display_) < 0) fail("the compositor closed the connection");
    }
  }

  wl_display* display_;
  typename P::Manager* manager_;
  typename P::Device* device_ = nullptr;
  typename P::Source* source_ = nullptr;
  const Options& options_;
  // Offers are kept, never destroyed: the client lives for one copy or one read.
  std::map<typename P::Offer*, std::vector<std::string>> types_;
  const std::vector<std::string> none_;
  typename P::Offer* selection_ = nullptr;
  typename P::Offer* primary_ = nullptr;
  bool cancelled_ = false;
  std::vector<Writer> writers_;
  std::vector<int> held_;

  // After the members: the lambdas name them, and a static member's initializer sees only
  // what is declared before it.
  static inline const typename P::OfferListener kOfferListener = {
      .offer = [](void* data, typename P::Offer* offer,
                  const char* type) { static_cast<Client*>(data)->types_[offer].push_back(type); },
  };

  static inline const typename P::DeviceListener kDeviceListener = {
      .data_offer =
          [](void* data, typename P::Device*, typename P::Offer* offer) {
            static_cast<Client*>(data)->types_[offer];
            P::listen(offer, &kOfferListener, data);
          },
      .selection = [](void* data, typename P::Device*,
                      typename P::Offer* offer) { static_cast<Client*>(data)->selection_ = offer; },
      .finished = [](void*, typename P::Device*) { fail("the compositor ended the data device"); },
      .primary_selection =
          [](void* data, typename P::Device*, typename P::Offer* offer) {
            static_cast<Client*>(data)->primary_ = offer;
          },
  };

  static inline const typename P::SourceListener kSourceListener = {
      .send = [](void* data, typename P::Source*, const char* type,
                 std::int32_t fd) { static_cast<Client*>(data)->onSend(type, fd); },
      .cancelled =
          [](void* data, typename P::Source* source) {
            auto* client = static_cast<Client*>(data);
            if (source == client->source_) {
              client->cancelled_ = true;
              say("cancelled");
            }
          },
  };
};

struct Globals {
  std::uint32_t ext = 0, wlr = 0, wlrVersion = 0, seat = 0;
};

template <typename P>
int run(wl_display* display, wl_registry* registry, std::uint32_t name, std::uint32_t version,
        wl_seat* seat, const Options& options, int signals) {
  auto* manager = static_cast<typename P::Manager*>(
      wl_registry_bind(registry, name, P::manager, std::min(version, P::version)));
  Client<P> client(display, manager, seat, options);
  return options.offers.empty() ? client.read() : client.own(signals);
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = parse(argc, argv);
  // A reader that goes must not end the owner; the signals end the loop through a descriptor.
  signal(SIGPIPE, SIG_IGN);
  sigset_t mask;
  sigemptyset(&mask);
  sigaddset(&mask, SIGTERM);
  sigaddset(&mask, SIGINT);
  sigprocmask(SIG_BLOCK, &mask, nullptr);
  const int signals = signalfd(-1, &mask, SFD_CLOEXEC);

  wl_display* display = wl_display_connect(nullptr);
  if (!display) fail("cannot connect to the Wayland compositor");
  wl_registry* registry = wl_display_get_registry(display);
  Globals globals;
  static const wl_registry_listener kRegistryListener = {
      .global =
          [](void* data, wl_registry*, std::uint32_t name, const char* interface,
             std::uint32_t version) {
            auto& g = *static_cast<Globals*>(data);
            if (std::strcmp(interface, ext_data_control_manager_v1_interface.name) == 0) {
              g.ext = name;
            } else if (std::strcmp(interface, zwlr_data_control_manager_v1_interface.name) == 0) {
              g.wlr = name;
              g.wlrVersion = version;
            } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && g.seat == 0) {
              g.seat = name;
            }
          },
      .global_remove = [](void*, wl_registry*, std::uint32_t) {},
  };
  wl_registry_add_listener(registry, &kRegistryListener, &globals);
  if (wl_display_roundtrip(display) < 0) fail("the compositor did not answer");
  if (globals.seat == 0) fail("the compositor has no seat");
  auto* seat =
      static_cast<wl_seat*>(wl_registry_bind(registry, globals.seat, &wl_seat_interface, 1));
  if (globals.ext != 0) {
    return run<Ext>(display, registry, globals.ext, 1, seat, options, signals);
  }
  if (globals.wlr != 0) {
    if ((options.primary || options.primaryOnly) && globals.wlrVersion < 2) {
      fail("no primary selection in wlr version 1");
    }
    return run<Wlr>(display, registry, globals.wlr, globals.wlrVersion, seat, options, signals);
  }
  fail("the compositor offers no data-control protocol");
}
