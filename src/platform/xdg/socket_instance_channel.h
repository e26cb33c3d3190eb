// SocketInstanceChannel: the running instance listens on a Unix socket of the user's own; later
// starts send it one request word each.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/instance_channel.h"
#include "platform/xdg/instance_paths.h"

namespace ravelstash {

class SocketInstanceChannel final : public InstanceChannel {
 public:
  enum class Outcome {
    acquired,    // this process is the instance now
    handedOver,  // the running instance handled the request
    notRunning,  // none runs, and this process was not to become it
    failed,      // see the error
  };

  // Becomes the one instance for `paths` when none answers there (and `mayBecomeInstance`), or
  // hands `request` to the running one and returns null. For `quit`, returns once the instance
  // has closed the connection at its end, or its time ran out.
  static std::unique_ptr<SocketInstanceChannel> acquireOrSend(const InstancePaths& paths,
                                                              InstanceRequest request,
                                                              bool mayBecomeInstance,
                                                              Outcome& outcome, std::string& error);
  ~SocketInstanceChannel() override;
  SocketInstanceChannel(const SocketInstanceChannel&) = delete;
  SocketInstanceChannel& operator=(const SocketInstanceChannel&) = delete;

  int fileDescriptor() const override { return pollFd_; }
  void processEvents() override;

  // How long a connection may stay silent before it is closed, so that a client that says
  // nothing costs a descriptor for a moment, never the program's attention.
  static constexpr auto kSilentClientLimit = std::chrono::seconds(2);
  // Connections waiting for their request at once; the oldest makes room for a newer one.
  static constexpr std::size_t kMaxPendingClients = 16;

 private:
  struct Client {
    int fd;
    std::chrono::steady_clock::time_point deadline;
    std::string received;
  };

  SocketInstanceChannel(InstancePaths paths, int lockFd, int listenFd, int pollFd, int timerFd);
  void acceptClients();
  void readClient(int fd);
  void dropExpiredClients();
  void closeClient(std::size_t index);
  void armTimer();

  InstancePaths paths_;
  int lockFd_;
  int listenFd_;
  int pollFd_;
  int timerFd_;
  std::vector<Client> clients_;
  // Senders of `quit`: their connections close when the instance has ended.
  std::vector<int> awaitingEnd_;
};

}  // namespace ravelstash
