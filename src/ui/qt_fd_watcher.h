// QtFdWatcher: calls back on the Qt event loop whenever a file descriptor is readable.
#pragma once

#include <functional>
#include <memory>

class QSocketNotifier;

namespace ravelstash {

class QtFdWatcher {
 public:
  QtFdWatcher(int fd, std::function<void()> onReadable);
  ~QtFdWatcher();
  QtFdWatcher(const QtFdWatcher&) = delete;
  QtFdWatcher& operator=(const QtFdWatcher&) = delete;

 private:
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace ravelstash
