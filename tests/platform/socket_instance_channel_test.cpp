/*
 * Plays both sides of SocketInstanceChannel in one process: a channel from acquire is the running
 * instance, and later starts reach it from a second thread or over a raw socket. The test's own
 * thread serves as the instance's event loop, with pumpUntil polling the channel's descriptor and
 * calling processEvents. Delivered requests go through onRequest into received_, which the tests
 * compare with what was sent. A client that waits for an answer therefore needs the loop pumped
 * meanwhile, which send and closedAfter do.
 */
#include "platform/xdg/socket_instance_channel.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace ravelstash {
namespace {

using namespace std::chrono_literals;
using Outcome = SocketInstanceChannel::Outcome;

// Waits only bound a failure.
constexpr auto kGenerous = 20s;

class SocketInstanceChannelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so this must be a writable array. A directory
    // for each test keeps its lock and socket apart from those of other tests.
    char pattern[] = "/tmp/rs-channel-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    paths_ = {root_ / "ravelstash-_0.sock", root_ / "ravelstash-_0.lock"};
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  // The request passed here matters only if another instance already holds the paths, which the
  // expected outcome rules out. The result can be null after a recorded failure, so callers check
  // it before use.
  std::unique_ptr<SocketInstanceChannel> acquire() {
    Outcome outcome = Outcome::failed;
    std::string error;
    auto channel = SocketInstanceChannel::acquireOrSend(paths_, InstanceRequest::openSettings, true,
                                                        outcome, error);
    EXPECT_EQ(outcome, Outcome::acquired) << error;
    // The callback holds a pointer to the fixture, so the channel must not outlive it; the tests
    // keep it in a local variable.
    if (channel)
      channel->onRequest = [this](InstanceRequest request) { received_.push_back(request); };
    return channel;
  }

  struct Sent {
    Outcome outcome;
    std::string error;
  };

  // Sends from another thread, as another process would, while `channel` runs its loop here
  // until the request arrives; `whileWaiting` runs then, on the loop's side.
  Sent send(SocketInstanceChannel& channel, InstanceRequest request, bool mayBecomeInstance = false,
            const std::function<void()>& whileWaiting = {}) {
    // acquireOrSend waits for the instance, so on this thread it would block the very loop that
    // has to answer. The lambda refers to the locals and parameters of this call, which stay valid
    // because the future is waited for before returning.
    auto sent = std::async(std::launch::async, [&] {
      Sent result{Outcome::failed, {}};
      SocketInstanceChannel::acquireOrSend(paths_, request, mayBecomeInstance, result.outcome,
                                           result.error);
      return result;
    });
    const std::size_t before = received_.size();
    // The second condition stops the pumping when the sender finishes without its request being
    // delivered, so a refusal shows up in the outcome at once and not after the full timeout.
    pumpUntil(channel, [&] {
      return received_.size() > before || sent.wait_for(0s) == std::future_status::ready;
    });
    // Runs after the last use of channel in this function, so it may destroy the channel, as the
    // quit test does.
    if (whileWaiting) whileWaiting();
    // The answer went out with the callback's return: nothing more to pump.
    EXPECT_EQ(sent.wait_for(kGenerous), std::future_status::ready);
    return sent.get();
  }

  // Checks done before the deadline, so a condition that already holds succeeds without polling.
  // False means that the time ran out.
  static bool pumpUntil(SocketInstanceChannel& channel, const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + kGenerous;
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      pollfd watched{channel.fileDescriptor(), POLLIN, 0};
      // The 10 ms limit matters when done depends on something other than this descriptor, such as
      // the sender's future: it is looked at again even if no event arrives.
      if (poll(&watched, 1, 10) > 0) channel.processEvents();
    }
    return true;
  }

  // A raw connection to the instance's socket; -1 when refused.
  int connectRaw() const {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address is zeroed and the last byte left alone, so the path stays terminated. A path too
    // long for sun_path would be cut, hence the short directory name under /tmp.
    std::strncpy(address.sun_path, paths_.socket.c_str(), sizeof(address.sun_path) - 1);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
      close(fd);
      return -1;
    }
    return fd;
  }

  // Whether the instance closed `fd`, leaving `reply` said before.
  static bool closedAfter(SocketInstanceChannel& channel, int fd, std::string& reply) {
    return pumpUntil(channel, [&] {
      pollfd watched{fd, POLLIN, 0};
      // A zero timeout keeps this check from blocking, since the instance can only answer once
      // control is back in the pump loop.
      if (poll(&watched, 1, 0) <= 0) return false;
      char buffer[64];
      const ssize_t got = read(fd, buffer, sizeof(buffer));
      if (got > 0) reply.append(buffer, static_cast<std::size_t>(got));
      // End of file and a read error both count as closed: a Unix socket may report a reset when
      // the peer closed with unread data. Until then, each round appends to reply.
      return got <= 0;
    });
  }

  std::filesystem::path root_;
  InstancePaths paths_;
  std::vector<InstanceRequest> received_;
};

TEST_F(SocketInstanceChannelTest, FirstBecomesTheInstanceAndLaterStartsReachIt) {
  auto instance = acquire();
  ASSERT_TRUE(instance);
  struct stat status {};
  ASSERT_EQ(stat(paths_.socket.c_str(), &status), 0);
  EXPECT_TRUE(S_ISSOCK(status.st_mode));
  // The mask drops the file type bits. Mode 0600 matters because connecting to a socket file on
  // Linux takes write permission on it.
  EXPECT_EQ(status.st_mode & 0777, 0600u);

  // togglePanel comes twice, so the comparison below would notice a dropped repeat as well as a
  // changed order.
  for (const InstanceRequest request : {InstanceRequest::togglePanel, InstanceRequest::openSettings,
                                        InstanceRequest::togglePanel}) {
    // A plain start, which would become the instance were none running, hands over too.
    const Sent sent = send(*instance, request, true);
    EXPECT_EQ(sent.outcome, Outcome::handedOver) << sent.error;
  }
  EXPECT_EQ(received_, (std::vector{InstanceRequest::togglePanel, InstanceRequest::openSettings,
                                    InstanceRequest::togglePanel}));
}

TEST_F(SocketInstanceChannelTest, QuitReturnsOnceTheInstanceHasEnded) {
  auto instance = acquire();
  ASSERT_TRUE(instance);
  std::atomic<bool> ended = false;
  // The callback runs when the request has arrived, but before send waits for the sender's result.
  const Sent sent = send(*instance, InstanceRequest::quit, false, [&] {
    // Answered, but the sender still waits: the instance is only now tearing down.
    std::this_thread::sleep_for(100ms);
    ended = true;
    instance.reset();
  });
  EXPECT_EQ(sent.outcome, Outcome::handedOver) << sent.error;
  EXPECT_TRUE(ended);
  EXPECT_EQ(received_, std::vector{InstanceRequest::quit});
  EXPECT_FALSE(std::filesystem::exists(paths_.socket));

  // And the next start becomes the instance at once.
  EXPECT_TRUE(acquire());
}

TEST_F(SocketInstanceChannelTest, WithNoneRunningARequestOnlyStartFindsNobody) {
  // The second round runs after an instance was acquired and dropped at once, so whatever a normal
  // end leaves behind must not pass for a running instance.
  for (const bool lockFileLeft : {false, true}) {
    SCOPED_TRACE(lockFileLeft);
    if (lockFileLeft) acquire().reset();
    // Starts at a value the call must replace, so an outcome left unset fails the check.
    Outcome outcome = Outcome::acquired;
    std::string error;
    EXPECT_FALSE(
        SocketInstanceChannel::acquireOrSend(paths_, InstanceRequest::quit, false, outcome, error));
    EXPECT_EQ(outcome, Outcome::notRunning) << error;
    EXPECT_FALSE(std::filesystem::exists(paths_.socket));
  }
}

TEST_F(SocketInstanceChannelTest, SocketLeftByACrashedInstanceIsReplaced) {
  // A bound socket nobody listens on any more, as a crash leaves it.
  const int orphan = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, paths_.socket.c_str(), sizeof(address.sun_path) - 1);
  ASSERT_EQ(bind(orphan, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
  // Closing the descriptor does not remove the file that bind created. The path still exists, but
  // connecting to it is refused, as the next check confirms.
  close(orphan);
  ASSERT_EQ(connectRaw(), -1);

  auto instance = acquire();
  ASSERT_TRUE(instance);
  EXPECT_EQ(send(*instance, InstanceRequest::togglePanel).outcome, Outcome::handedOver);
  EXPECT_EQ(received_, std::vector{InstanceRequest::togglePanel});
}

TEST_F(SocketInstanceChannelTest, WhileTheLockIsHeldNoSecondInstanceStarts) {
  auto instance = acquire();
  ASSERT_TRUE(instance);
  // The holder is between taking the lock and listening, as at its start.
  std::filesystem::remove(paths_.socket);
  Outcome outcome = Outcome::acquired;
  std::string error;
  // With the lock taken and no socket to send to, this start can neither take over nor hand over.
  // It has to report failed and not notRunning, because a holder does exist.
  EXPECT_FALSE(SocketInstanceChannel::acquireOrSend(paths_, InstanceRequest::openSettings, true,
                                                    outcome, error));
  EXPECT_EQ(outcome, Outcome::failed);
  EXPECT_NE(error.find("does not answer"), std::string::npos) << error;
}

TEST_F(SocketInstanceChannelTest, SilentOrBabblingClientsNeverHoldUpALaterRequest) {
  auto instance = acquire();
  ASSERT_TRUE(instance);
  // Both raw clients connect before the real sender, one saying nothing and one stopping in the
  // middle of a line, so a loop that waited on either would never get to the request behind them.
  const int silent = connectRaw();
  const int partial = connectRaw();
  ASSERT_GE(silent, 0);
  ASSERT_GE(partial, 0);
  ASSERT_EQ(write(partial, "togg", 4), 4);
  EXPECT_EQ(send(*instance, InstanceRequest::openSettings).outcome, Outcome::handedOver);
  EXPECT_EQ(received_, std::vector{InstanceRequest::openSettings});

  // Both are let go in time, having asked for nothing.
  std::string reply;
  // One reply string gathers the bytes of both connections, so a single check shows that neither
  // got an answer.
  EXPECT_TRUE(closedAfter(*instance, silent, reply));
  EXPECT_TRUE(closedAfter(*instance, partial, reply));
  EXPECT_EQ(reply, "");
  close(silent);
  close(partial);
  EXPECT_EQ(received_.size(), 1u);
}

TEST_F(SocketInstanceChannelTest, UnknownOrOversizedRequestsAreRefusedWithoutEffect) {
  auto instance = acquire();
  ASSERT_TRUE(instance);
  // The first two cases end their line and get an answer. The last two never do, and are closed
  // without one.
  const struct {
    std::string bytes;
    std::string reply;
  } cases[] = {
      {"paste\n", "unknown request\n"},
      {"toggle now\n", "unknown request\n"},
      {"quit", ""},  // the sender closed before its line ended
      {std::string(4096, 'x'), ""},
  };
  for (const auto& [bytes, expected] : cases) {
    SCOPED_TRACE(bytes.substr(0, 16));
    const int fd = connectRaw();
    ASSERT_GE(fd, 0);
    // The kernel takes it all: the socket buffer holds far more.
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    // Closes only the sending direction: the instance sees the end of the input, while this side
    // can still read a reply, were one sent.
    if (expected.empty()) shutdown(fd, SHUT_WR);
    std::string reply;
    EXPECT_TRUE(closedAfter(*instance, fd, reply));
    EXPECT_EQ(reply, expected);
    close(fd);
  }
  // Holds for "quit" as well: a known word without its newline must not act as a request.
  EXPECT_TRUE(received_.empty());
}

}  // namespace
}  // namespace ravelstash
