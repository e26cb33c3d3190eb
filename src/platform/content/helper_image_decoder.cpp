/*
 * Turns image bytes into a thumbnail by passing them to a separate helper process over a socket
 * pair that serves as its stdin and stdout. thumbnail() starts the helper when there is none,
 * sends a header and the data, and reads back a header and RGBA pixels. The helper is kept for the
 * next image, while a reaper thread waits for its exit and records the status. pidfd_ tells
 * whether a helper is held: watch() sets it, and stop() clears it after closing the channel and
 * joining the thread. A failed exchange ends in stop(), so leftover bytes cannot be taken for the
 * next answer.
 */
#include "platform/content/helper_image_decoder.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

// glibc 2.36 declares these without C linkage for C++.
extern "C" {
#include <sys/pidfd.h>
}

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/log.h"

extern char** environ;

namespace ravelstash {
namespace {

constexpr Logger kLogger{"images"};

using Clock = std::chrono::steady_clock;

// How an exchange with the helper went wrong.
enum class Failure { none, ended, hung, malformed, broken };

// Rounded up, so 0.3 ms left waits 1 ms instead of polling with 0. Clamped at 0, because poll
// takes a negative timeout as no limit.
int millisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
  return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

// The peer closing its end is told apart from other errors because thumbnail() may retry after
// `ended`, but not after `broken`.
Failure failureOf(int error) {
  return error == EPIPE || error == ECONNRESET ? Failure::ended : Failure::broken;
}

// Waits until `fd` is ready for `events`; false when the deadline passes first.
bool awaitReady(int fd, short events, Clock::time_point deadline) {
  pollfd entry{fd, events, 0};
  for (;;) {
    // The time left is worked out anew each turn, so signals that interrupt the wait do not extend
    // it. A hang-up also counts as ready; the next send or recv then finds it.
    const int ready = ::poll(&entry, 1, millisecondsLeft(deadline));
    if (ready > 0) return true;
    if (ready == 0) return false;
    if (errno != EINTR) return true;  // the next send or recv reports it
  }
}

// Tries the socket first and polls only when it is full, so the deadline matters only while
// waiting. A send may take part of the data; `done` marks where the next one goes on.
Failure sendAll(int fd, std::span<const std::uint8_t> data, Clock::time_point deadline) {
  std::size_t done = 0;
  while (done < data.size()) {
    // MSG_NOSIGNAL: a helper that died must not take the program with it by SIGPIPE.
    const ssize_t n =
        ::send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n >= 0) {
      done += static_cast<std::size_t>(n);
    } else if (errno == EAGAIN) {
      if (!awaitReady(fd, POLLOUT, deadline)) return Failure::hung;
    } else if (errno != EINTR) {
      return failureOf(errno);
    }
  }
  return Failure::none;
}

// `done` counts the bytes that came, also when they did not all come.
Failure receiveAll(int fd, std::uint8_t* data, std::size_t size, Clock::time_point deadline,
                   std::size_t& done) {
  done = 0;
  while (done < size) {
    const ssize_t n = ::recv(fd, data + done, size - done, MSG_DONTWAIT);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n == 0) {
      // Zero bytes on a stream socket means the helper closed its end, not that data is late; that
      // is EAGAIN.
      return Failure::ended;
    } else if (errno == EAGAIN) {
      if (!awaitReady(fd, POLLIN, deadline)) return Failure::hung;
    } else if (errno != EINTR) {
      return failureOf(errno);
    }
  }
  return Failure::none;
}

std::string describeStatus(int status) {
  if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
  return "unknown status";
}

}  // namespace

// `answerBegun` separates a helper that went away before answering, which is worth a retry, from
// one that died midway. No failure and no thumbnail means the helper turned the image down.
struct HelperImageDecoder::Exchange {
  Failure failure = Failure::none;
  bool answerBegun = false;
  std::optional<Thumbnail> thumbnail;
};

// In order of preference: next to the running program, then the installed folder. If the program's
// own path cannot be read, only the latter is left.
std::vector<std::string> HelperImageDecoder::helperPaths() {
  std::vector<std::string> paths;
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) paths.push_back((program.parent_path() / thumbnailer::kProgramName).string());
  paths.push_back(std::string(RS_INSTALLED_HELPER_DIR) + "/" + thumbnailer::kProgramName);
  return paths;
}

HelperImageDecoder::HelperImageDecoder(std::vector<std::string> paths, ThumbnailerTiming timing)
    : paths_(std::move(paths)), timing_(timing) {}

HelperImageDecoder::~HelperImageDecoder() { stop(); }

std::optional<Thumbnail> HelperImageDecoder::thumbnail(std::span<const std::uint8_t> data,
                                                       int maxWidth, int maxHeight) {
  // Must come before the casts to unsigned below, where a width of -1 would become 4294967295.
  if (data.empty() || maxWidth <= 0 || maxHeight <= 0) return std::nullopt;
  if (data.size() > thumbnailer::kMaxImageBytes) {
    kLogger.info("An image of " + std::to_string(data.size()) +
                 " bytes is beyond the thumbnailer's limit: no thumbnail");
    return std::nullopt;
  }
  // A smaller box still fits the one asked for.
  const thumbnailer::Request request{
      std::min(static_cast<std::uint32_t>(maxWidth), thumbnailer::kMaxSide),
      std::min(static_cast<std::uint32_t>(maxHeight), thumbnailer::kMaxSide), data.size()};

  // Held for the whole exchange, since two requests on the one channel would mix their bytes. A
  // retry has a deadline of its own, so other callers may wait for two.
  std::lock_guard lock(mutex_);
  forgetIfEnded();
  const bool reused = pidfd_ >= 0;
  if (!reused && !start()) return std::nullopt;
  Exchange result = exchange(request, data);
  // The helper may have reached its idle time just as the request went out: a new one retries.
  if (reused && result.failure == Failure::ended && !result.answerBegun) {
    // The old helper must be gone before start(), which overwrites channel_ and assigns reaper_;
    // assigning to a thread not yet joined ends the program.
    stop();
    if (!start()) return std::nullopt;
    result = exchange(request, data);
  }

  switch (result.failure) {
    case Failure::none:
      return std::move(result.thumbnail);
    case Failure::ended:
      // stop() returns the helper's own status if it had already exited; one still on its way out
      // may show as signal 9, from the kill in stop().
      kLogger.error("The image thumbnailer ended without answering (" + describeStatus(stop()) +
                    "): no thumbnail");
      break;
    case Failure::hung:
      stop();
      kLogger.error("The image thumbnailer gave no answer within " +
                    std::to_string(timing_.deadline.count()) + " ms: stopped it, no thumbnail");
      break;
    case Failure::malformed:
      stop();
      kLogger.error("The image thumbnailer gave a malformed answer: stopped it, no thumbnail");
      break;
    case Failure::broken:
      stop();
      kLogger.error("Cannot talk to the image thumbnailer: stopped it, no thumbnail");
      break;
  }
  return std::nullopt;
}

// Call only with no helper held. Tries the paths in order: a spawn or watch that fails moves on to
// the next, but a failed socketpair gives up, as it does not depend on the path.
bool HelperImageDecoder::start() {
  for (const std::string& path : paths_) {
    if (::access(path.c_str(), X_OK) != 0) continue;
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
      kLogger.error(std::string("Cannot make a channel to the image thumbnailer: ") +
                    std::strerror(errno));
      return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // One socket carries both directions. The duplicates made here lose close-on-exec, so they
    // survive into the helper while the original does not.
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    // stderr stays, for a crash report; nothing else of the program's reaches the helper.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // The calling thread's blocked signals and the program's SIGPIPE choice are not the helper's.
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // Without these flags posix_spawn ignores the mask and the default set given above.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::string program = path;
    std::string idleOption = "--idle-ms";
    std::string idleValue = std::to_string(timing_.helperIdle.count());
    char* argv[] = {program.data(), idleOption.data(), idleValue.data(), nullptr};
    pid_t pid = -1;
    // The error comes back as the result, not in errno.
    const int error = ::posix_spawn(&pid, path.c_str(), &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    // Closing our copy of ends[1] afterwards matters: while it stayed open, the helper's exit
    // would not show as end of stream on ends[0].
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    if (error != 0) {
      ::close(ends[0]);
      if (!startFailureLogged_) {
        kLogger.error("Cannot start the image thumbnailer " + loggableText(path) + ": " +
                      std::strerror(error));
      }
      continue;
    }
    // Our end never blocks: every wait is a poll with the deadline.
    ::fcntl(ends[0], F_SETFL, ::fcntl(ends[0], F_GETFL) | O_NONBLOCK);
    // On failure watch() has already killed and reaped the helper, so only our end of the channel
    // is left to close.
    if (!watch(pid)) {
      ::close(ends[0]);
      continue;
    }
    channel_ = ends[0];
    startFailureLogged_ = false;
    return true;
  }
  if (!startFailureLogged_) {
    kLogger.error("No image thumbnailer found: images are listed without thumbnails");
    // Set only after every path has failed and cleared by a successful start, so a lasting failure
    // is logged for the first image and not for each one after it.
    startFailureLogged_ = true;
  }
  return false;
}

HelperImageDecoder::Exchange HelperImageDecoder::exchange(const thumbnailer::Request& request,
                                                          std::span<const std::uint8_t> data) {
  // One point in time for all the transfers: of 5000 ms, a send that takes 3000 leaves 2000 for
  // the answer.
  const Clock::time_point deadline = Clock::now() + timing_.deadline;
  Exchange result;
  const thumbnailer::RequestHeader requestHeader = thumbnailer::encode(request);
  result.failure = sendAll(channel_, requestHeader, deadline);
  if (result.failure == Failure::none) result.failure = sendAll(channel_, data, deadline);
  if (result.failure != Failure::none) return result;

  thumbnailer::AnswerHeader answerHeader;
  std::size_t received = 0;
  result.failure =
      receiveAll(channel_, answerHeader.data(), answerHeader.size(), deadline, received);
  // Even one byte of the header counts as begun and rules out a retry.
  result.answerBegun = received > 0;
  if (result.failure != Failure::none) return result;

  const auto answer = thumbnailer::decodeAnswer(answerHeader, request);
  if (!answer) {
    result.failure = Failure::malformed;
    return result;
  }
  if (!answer->ok) return result;  // bytes that are no image it reads: the helper carries on

  Thumbnail thumb;
  thumb.image.pixelWidth = static_cast<int>(answer->pixelWidth);
  thumb.image.pixelHeight = static_cast<int>(answer->pixelHeight);
  thumb.image.pointWidth = answer->pixelWidth;
  thumb.image.pointHeight = answer->pixelHeight;
  thumb.fullSize = {answer->fullWidth, answer->fullHeight};
  // Four bytes a pixel, so 200 x 100 needs 80000. The first factor is widened so that the product
  // is computed in size_t, not in 32 bits.
  thumb.image.rgba.resize(std::size_t{answer->pixelWidth} * answer->pixelHeight * 4);
  result.failure =
      receiveAll(channel_, thumb.image.rgba.data(), thumb.image.rgba.size(), deadline, received);
  // Pixels that came only in part are dropped with `thumb`.
  if (result.failure == Failure::none) result.thumbnail = std::move(thumb);
  return result;
}

bool HelperImageDecoder::watch(pid_t pid) {
  // Opened before anything can reap the helper, so it is this helper's for sure.
  pidfd_ = ::pidfd_open(pid, 0);
  std::string problem = pidfd_ < 0 ? std::strerror(errno) : "";
  if (pidfd_ >= 0) {
    // Cleared before the thread starts; afterwards it could wipe out the mark of a helper that
    // ended at once.
    ended_ = false;
    try {
      reaper_ = std::thread([this, pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        status_ = status;
        ended_ = true;
      });
      return true;
    } catch (const std::system_error& error) {
      problem = error.what();
      ::close(pidfd_);
      pidfd_ = -1;
    }
  }
  if (!startFailureLogged_) kLogger.error("Cannot watch the image thumbnailer: " + problem);
  ::kill(pid, SIGKILL);
  // No reaper thread runs on this path, so the helper is reaped here or would stay a zombie.
  while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
  return false;
}

void HelperImageDecoder::forgetIfEnded() {
  if (pidfd_ < 0 || !ended_) return;
  const int status = stop();
  // Ending after its idle time is its job; anything else is worth a line.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    kLogger.error("The image thumbnailer ended between images (" + describeStatus(status) + ")");
  }
}

// Returns the wait status, or 0 when no helper is held.
int HelperImageDecoder::stop() {
  if (pidfd_ < 0) return 0;
  ::close(channel_);
  channel_ = -1;
  ::pidfd_send_signal(pidfd_, SIGKILL, nullptr, 0);
  // The kill comes first, or the join would last until the helper ended by itself. The pidfd keeps
  // meaning this helper even after it was reaped and its pid reused. After the join, status_ is
  // final.
  reaper_.join();
  ::close(pidfd_);
  pidfd_ = -1;
  return status_;
}

}  // namespace ravelstash
