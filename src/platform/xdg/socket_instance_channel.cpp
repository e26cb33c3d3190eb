#include "platform/xdg/socket_instance_channel.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/timerfd.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <thread>

#include "platform/log.h"
#include "platform/posix/poll_deadline.h"
#include "platform/translate.h"

namespace ravelstash {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr Logger kLog("instance");

// The longest request ("settings\n") with room to spare; more than this is not a request.
constexpr std::size_t kMaxRequestBytes = 32;
// How long a sender waits for the answer: the instance's event loop may be busy for a moment.
constexpr auto kReplyWait = 5s;
// How long `quit` waits for the instance to tear everything down and end.
constexpr auto kEndWait = 20s;
// How long a start waits on an instance that holds the lock but does not listen (yet, or any
// more): one that is starting up or ending.
constexpr auto kStartingWait = 5s;
constexpr auto kRetryPause = 50ms;

constexpr std::string_view kHandled = "ok\n";
constexpr std::string_view kUnknown = "unknown request\n";

sockaddr_un socketAddress(const std::filesystem::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(),
              std::min(path.native().size(), sizeof(address.sun_path) - 1));
  return address;
}

bool peerIsUs(int fd) {
  ucred credentials{};
  socklen_t size = sizeof(credentials);
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 &&
         credentials.uid == getuid();
}

// Reads into `received` until `done` says so, the peer closes, or the deadline passes; whether
// the peer closed.
bool readUntil(int fd, std::string& received, Clock::time_point deadline,
               const std::function<bool()>& done) {
  while (!done()) {
    pollfd watched{fd, POLLIN, 0};
    const int ready = poll(&watched, 1, pollTimeoutUntil(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    char buffer[kMaxRequestBytes];
    const ssize_t got = read(fd, buffer, sizeof(buffer));
    if (got == 0) return true;
    if (got < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return true;
    }
    received.append(buffer, static_cast<std::size_t>(got));
    if (received.size() > kMaxRequestBytes) return false;
  }
  return false;
}

enum class SendResult { handled, nobodyListens, busy, failed };

SendResult sendRequest(const std::filesystem::path& socketPath, InstanceRequest request,
                       std::string& error) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    const std::string reason = std::strerror(errno);
    error = withArguments(translate("SocketInstanceChannel", "cannot make a socket: %1"), {reason});
    return SendResult::failed;
  }
  struct Closer {
    int fd;
    ~Closer() { close(fd); }
  } closer{fd};
  const sockaddr_un address = socketAddress(socketPath);
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
    if (errno == ENOENT || errno == ECONNREFUSED) return SendResult::nobodyListens;
    if (errno == EAGAIN) return SendResult::busy;  // its backlog is full for the moment
    error = socketPath.string() + ": " + std::strerror(errno);
    return SendResult::failed;
  }
  if (!peerIsUs(fd)) {
    error = withArguments(translate("SocketInstanceChannel", "%1 is served by another user"),
                          {socketPath.string()});
    return SendResult::failed;
  }
  const std::string message = std::string(requestWord(request)) + "\n";
  if (send(fd, message.data(), message.size(), MSG_NOSIGNAL) !=
      static_cast<ssize_t>(message.size())) {
    const std::string reason = std::strerror(errno);
    error = withArguments(
        translate("SocketInstanceChannel", "the running instance did not take the request: %1"),
        {reason});
    return SendResult::failed;
  }
  std::string reply;
  readUntil(fd, reply, Clock::now() + kReplyWait,
            [&] { return reply.find('\n') != std::string::npos; });
  if (reply.substr(0, reply.find('\n') + 1) != kHandled) {
    error =
        reply.empty()
            ? translate("SocketInstanceChannel", "the running instance did not answer")
            : withArguments(translate("SocketInstanceChannel", "the running instance answered: %1"),
                            {reply.substr(0, reply.find('\n'))});
    return SendResult::failed;
  }
  if (request == InstanceRequest::quit) {
    std::string rest;
    if (!readUntil(fd, rest, Clock::now() + kEndWait, [] { return false; })) {
      error = translate("SocketInstanceChannel", "the running instance did not end in time");
      return SendResult::failed;
    }
  }
  return SendResult::handled;
}

}  // namespace

std::unique_ptr<SocketInstanceChannel> SocketInstanceChannel::acquireOrSend(
    const InstancePaths& paths, InstanceRequest request, bool mayBecomeInstance, Outcome& outcome,
    std::string& error) {
  outcome = Outcome::failed;
  const auto deadline = Clock::now() + kStartingWait;
  for (;; std::this_thread::sleep_for(kRetryPause)) {
    switch (sendRequest(paths.socket, request, error)) {
      case SendResult::handled:
        outcome = Outcome::handedOver;
        return nullptr;
      case SendResult::failed:
        return nullptr;
      case SendResult::busy:
        if (Clock::now() > deadline) {
          error = translate("SocketInstanceChannel", "the running instance is too busy to answer");
          return nullptr;
        }
        continue;
      case SendResult::nobodyListens:
        break;
    }
    // Whoever holds the lock is the instance, listening or about to; otherwise the socket, if
    // any, was left by one that crashed.
    const int flags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | (mayBecomeInstance ? O_CREAT : 0);
    const int lockFd = open(paths.lock.c_str(), flags, 0600);
    if (lockFd < 0) {
      if (!mayBecomeInstance && errno == ENOENT) {
        outcome = Outcome::notRunning;
        return nullptr;
      }
      error = paths.lock.string() + ": " + std::strerror(errno);
      return nullptr;
    }
    if (flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
      close(lockFd);
      if (errno != EWOULDBLOCK) {
        error = paths.lock.string() + ": " + std::strerror(errno);
        return nullptr;
      }
      if (Clock::now() > deadline) {
        error = withArguments(
            translate("SocketInstanceChannel", "another instance holds %1 but does not answer"),
            {paths.lock.string()});
        return nullptr;
      }
      continue;
    }
    if (!mayBecomeInstance) {
      close(lockFd);
      outcome = Outcome::notRunning;
      return nullptr;
    }

    if (unlink(paths.socket.c_str()) == 0)
      kLog.info("Replaced the socket of an instance that had ended");
    const int listenFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    const sockaddr_un address = socketAddress(paths.socket);
    // Only the user may connect: the mode is set as the socket is made, not after.
    const mode_t previousMask = umask(0177);
    const bool bound = listenFd >= 0 && bind(listenFd, reinterpret_cast<const sockaddr*>(&address),
                                             sizeof(address)) == 0;
    umask(previousMask);
    if (!bound || listen(listenFd, static_cast<int>(kMaxPendingClients)) != 0) {
      error = paths.socket.string() + ": " + std::strerror(errno);
      if (listenFd >= 0) close(listenFd);
      close(lockFd);
      return nullptr;
    }
    const int pollFd = epoll_create1(EPOLL_CLOEXEC);
    const int timerFd = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
    if (pollFd < 0 || timerFd < 0) {
      const std::string reason = std::strerror(errno);
      error = withArguments(translate("SocketInstanceChannel", "cannot watch the socket: %1"),
                            {reason});
      for (const int fd : {pollFd, timerFd, listenFd, lockFd})
        if (fd >= 0) close(fd);
      unlink(paths.socket.c_str());
      return nullptr;
    }
    outcome = Outcome::acquired;
    return std::unique_ptr<SocketInstanceChannel>(
        new SocketInstanceChannel(paths, lockFd, listenFd, pollFd, timerFd));
  }
}

SocketInstanceChannel::SocketInstanceChannel(InstancePaths paths, int lockFd, int listenFd,
                                             int pollFd, int timerFd)
    : paths_(std::move(paths)),
      lockFd_(lockFd),
      listenFd_(listenFd),
      pollFd_(pollFd),
      timerFd_(timerFd) {
  for (const int fd : {listenFd_, timerFd_}) {
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = fd;
    epoll_ctl(pollFd_, EPOLL_CTL_ADD, fd, &event);
  }
}

// The lock goes before the waiting `quit` senders hear of the end, so that a start right after
// becomes the instance at once.
SocketInstanceChannel::~SocketInstanceChannel() {
  unlink(paths_.socket.c_str());
  for (const int fd : {listenFd_, timerFd_, pollFd_, lockFd_}) close(fd);
  for (const Client& client : clients_) close(client.fd);
  for (const int fd : awaitingEnd_) close(fd);
}

void SocketInstanceChannel::processEvents() {
  epoll_event events[8];
  int count;
  while ((count = epoll_wait(pollFd_, events, std::size(events), 0)) > 0) {
    for (int i = 0; i < count; ++i) {
      const int fd = events[i].data.fd;
      if (fd == listenFd_) {
        acceptClients();
      } else if (fd == timerFd_) {
        std::uint64_t expirations = 0;
        [[maybe_unused]] const auto got = read(timerFd_, &expirations, sizeof(expirations));
      } else {
        readClient(fd);
      }
    }
    dropExpiredClients();
  }
  armTimer();
}

void SocketInstanceChannel::acceptClients() {
  for (;;) {
    const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) return;
    if (!peerIsUs(fd)) {
      kLog.error("Refused a connection from another user");
      close(fd);
      continue;
    }
    if (clients_.size() >= kMaxPendingClients) closeClient(0);
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = fd;
    epoll_ctl(pollFd_, EPOLL_CTL_ADD, fd, &event);
    clients_.push_back({fd, Clock::now() + kSilentClientLimit, {}});
  }
}

void SocketInstanceChannel::readClient(int fd) {
  const auto found =
      std::ranges::find_if(clients_, [fd](const Client& client) { return client.fd == fd; });
  if (found == clients_.end()) {  // closed earlier in this round
    epoll_ctl(pollFd_, EPOLL_CTL_DEL, fd, nullptr);
    return;
  }
  const auto index = static_cast<std::size_t>(found - clients_.begin());
  char buffer[kMaxRequestBytes];
  const ssize_t got = read(fd, buffer, sizeof(buffer));
  if (got < 0 && (errno == EAGAIN || errno == EINTR)) return;
  if (got <= 0) {
    closeClient(index);
    return;
  }
  std::string& received = clients_[index].received;
  received.append(buffer, static_cast<std::size_t>(got));
  const auto newline = received.find('\n');
  if (newline == std::string::npos) {
    if (received.size() > kMaxRequestBytes) closeClient(index);
    return;
  }
  const std::optional<InstanceRequest> request = requestFromWord(received.substr(0, newline));
  // Out of the watched set before the callback runs: it may take a while, or end the loop.
  epoll_ctl(pollFd_, EPOLL_CTL_DEL, fd, nullptr);
  clients_.erase(clients_.begin() + static_cast<std::ptrdiff_t>(index));
  if (!request) {
    kLog.info("Ignored an unknown request");
    [[maybe_unused]] const auto sent = send(fd, kUnknown.data(), kUnknown.size(), MSG_NOSIGNAL);
    close(fd);
    return;
  }
  kLog.info("Request from another start: " + std::string(requestWord(*request)));
  if (onRequest) onRequest(*request);
  [[maybe_unused]] const auto sent = send(fd, kHandled.data(), kHandled.size(), MSG_NOSIGNAL);
  if (*request == InstanceRequest::quit)
    awaitingEnd_.push_back(fd);
  else
    close(fd);
}

void SocketInstanceChannel::dropExpiredClients() {
  const auto now = Clock::now();
  for (std::size_t i = clients_.size(); i-- > 0;)
    if (clients_[i].deadline <= now) closeClient(i);
}

void SocketInstanceChannel::closeClient(std::size_t index) {
  const int fd = clients_[index].fd;
  epoll_ctl(pollFd_, EPOLL_CTL_DEL, fd, nullptr);
  close(fd);
  clients_.erase(clients_.begin() + static_cast<std::ptrdiff_t>(index));
}

void SocketInstanceChannel::armTimer() {
  itimerspec when{};
  if (!clients_.empty()) {
    const auto earliest = std::ranges::min_element(clients_, {}, &Client::deadline)->deadline;
    const auto wait = std::max(std::chrono::nanoseconds(earliest - Clock::now()),
                               std::chrono::nanoseconds(1));  // zero would disarm it
    when.it_value.tv_sec = std::chrono::duration_cast<std::chrono::seconds>(wait).count();
    when.it_value.tv_nsec = (wait % std::chrono::seconds(1)).count();
  }
  timerfd_settime(timerFd_, 0, &when, nullptr);
}

}  // namespace ravelstash
