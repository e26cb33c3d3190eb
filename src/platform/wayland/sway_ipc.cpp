/*
 * Speaks sway's IPC protocol over a Unix stream socket: `run` sends one framed command message,
 * reads the framed JSON answer and reduces it to success or an error text. Both directions go
 * through `transfer`, which waits with poll on the non-blocking socket. One deadline, set when
 * `run` starts, covers the sending, the header and the body together.
 */
#include "platform/wayland/sway_ipc.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>

#include "platform/log.h"
#include "platform/posix/poll_deadline.h"

namespace ravelstash {
namespace {

constexpr Logger kLogger{"sway"};

// A message is these 6 bytes, a 4-byte length, a 4-byte type, then the payload.
constexpr std::array<char, 6> kMagic = {'i', '3', '-', 'i', 'p', 'c'};
constexpr std::uint32_t kRunCommand = 0;
constexpr auto kAnswerTimeout = std::chrono::seconds(2);
// Answers to our commands are a few hundred bytes; anything this big is not one.
constexpr std::uint32_t kMaxAnswerBytes = 1 << 20;

// All of `size` bytes within the deadline; false when the peer closed, failed or took too long.
bool transfer(int fd, char* data, std::size_t size, bool sending,
              std::chrono::steady_clock::time_point deadline) {
  std::size_t done = 0;
  while (done < size) {
    // Worked out anew on each round, so that signals and partial transfers cannot stretch the
    // deadline.
    const int timeout = pollTimeoutUntil(deadline);
    if (timeout <= 0) return false;
    pollfd descriptor{fd, static_cast<short>(sending ? POLLOUT : POLLIN), 0};
    const int ready = poll(&descriptor, 1, timeout);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    // With MSG_NOSIGNAL a peer that has closed gives an error here, where a plain send would raise
    // SIGPIPE and by default end the process.
    const ssize_t n = sending ? send(fd, data + done, size - done, MSG_NOSIGNAL)
                              : recv(fd, data + done, size - done, 0);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    // Zero from recv means that the peer closed the stream.
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::unique_ptr<SwayIpc> SwayIpc::connect(const std::string& socketPath) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The path must leave room for its terminating NUL, which the zeroed address supplies. With
  // Linux's 108-byte sun_path the longest accepted path is 107 bytes.
  if (socketPath.empty() || socketPath.size() >= sizeof address.sun_path) return nullptr;
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size());
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return nullptr;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    kLogger.debug("Cannot reach sway at " + socketPath + ": " + std::strerror(errno));
    close(fd);
    return nullptr;
  }
  return std::unique_ptr<SwayIpc>(new SwayIpc(fd));
}

std::unique_ptr<SwayIpc> SwayIpc::fromEnvironment() {
  const char* path = std::getenv("SWAYSOCK");
  return path ? connect(path) : nullptr;
}

SwayIpc::~SwayIpc() { close(fd_); }

std::optional<std::string> SwayIpc::run(const std::string& commands) {
  const auto deadline = std::chrono::steady_clock::now() + kAnswerTimeout;
  std::string message(kMagic.begin(), kMagic.end());
  // Length and type go out in the machine's own byte order, as this protocol has them. "unbindcode
  // 55" is 13 bytes, so its message is 6 + 4 + 4 + 13 = 27.
  const auto length = static_cast<std::uint32_t>(commands.size());
  message.append(reinterpret_cast<const char*>(&length), sizeof length);
  message.append(reinterpret_cast<const char*>(&kRunCommand), sizeof kRunCommand);
  message += commands;
  if (!transfer(fd_, message.data(), message.size(), true, deadline)) {
    return "sway did not take the command";
  }
  std::array<char, kMagic.size() + 8> header{};
  if (!transfer(fd_, header.data(), header.size(), false, deadline) ||
      !std::equal(kMagic.begin(), kMagic.end(), header.begin())) {
    return "sway did not answer";
  }
  std::uint32_t size = 0;
  std::memcpy(&size, header.data() + kMagic.size(), sizeof size);
  // Checked before the string is allocated, as the size comes straight from the peer.
  if (size > kMaxAnswerBytes) return "sway's answer was too long";
  std::string answer(size, '\0');
  if (!transfer(fd_, answer.data(), answer.size(), false, deadline)) return "sway did not answer";
  // One result per command: [{"success": true}, {"success": false, "error": "..."}].
  const auto results = nlohmann::json::parse(answer, nullptr, false);
  // Parsing runs with exceptions off, so malformed text, an empty answer included, yields a
  // discarded value that is no array and ends here.
  if (!results.is_array()) return "sway's answer was not understood";
  for (const auto& result : results) {
    // A result without "success" counts as refused. The first failure decides the returned text.
    if (!result.is_object() || result.value("success", false) != true) {
      const auto error = result.is_object() ? result.find("error") : result.end();
      return error != result.end() && error->is_string() ? error->get<std::string>()
                                                         : std::string("sway refused the command");
    }
  }
  return std::nullopt;
}

std::optional<std::string> swayQuoted(const std::string& text) {
  for (const unsigned char c : text) {
    // `c` is unsigned so that UTF-8 bytes from 0x80 up pass; as signed chars they would be
    // negative and fall below 0x20. Spaces pass too: /opt/my app becomes '/opt/my app'.
    if (c < 0x20 || c == 0x7f || c == '"' || c == '\'' || c == '\\') return std::nullopt;
  }
  return "'" + text + "'";
}

}  // namespace ravelstash
