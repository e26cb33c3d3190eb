/*
 * Copies data to the Wayland clipboard by running one `wl-copy` process for each copy and feeding
 * it through a pipe. The newest process is `copier_`; those it displaced stay in `replaced_` until
 * they are reaped. The churn thread also calls `take`, so `take` and `release` hold the mutex, and
 * the helpers `reapEnded` and `endCopier` rely on their caller for it.
 */
#include "wl_copy_source.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>

namespace ravelstash::bench {
namespace {

using namespace std::chrono_literals;

// As often as the X11 launch probe changes the clipboard.
constexpr auto kChurnInterval = 15ms;

std::string wlType(const std::string& target) {
  return target == "UTF8_STRING" ? "text/plain;charset=utf-8" : target;
}

}  // namespace

// Churning has to stop first, or its thread could start another copier after `release`.
WlCopySource::~WlCopySource() {
  churn(false);
  release();
  for (const pid_t pid : replaced_) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }
}

Clock::time_point WlCopySource::take(std::vector<Offer> offers) {
  if (offers.empty()) throw std::invalid_argument("nothing to copy");
  std::lock_guard lock(mutex_);
  reapEnded();
  int input[2];
  // Without O_CLOEXEC the child would keep its own write end across exec, and wl-copy would never
  // see the end of its input. The copy that dup2 puts on descriptor 0 does stay open.
  if (pipe2(input, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  const std::string type = wlType(offers.front().target);
  const auto at = Clock::now();
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    dup2(input[0], 0);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execlp("wl-copy", "wl-copy", "--foreground", "--type", type.c_str(), nullptr);
    _exit(127);
  }
  close(input[0]);
  const std::string& data = *offers.front().data;
  for (std::size_t done = 0; done < data.size();) {
    const ssize_t n = write(input[1], data.data() + done, data.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  close(input[1]);
  // wl-copy exits by itself once another owner takes the clipboard, so the old process is only
  // queued for reaping.
  if (copier_ > 0) replaced_.push_back(copier_);
  copier_ = pid;
  return at;
}

void WlCopySource::churn(bool on) {
  if (on == churning_) return;
  churning_ = on;
  if (on) {
    churner_ = std::thread([this] {
      for (int n = 1; churning_; ++n) {
        take({{"UTF8_STRING",
               std::make_shared<const std::string>("launch probe " + std::to_string(n))}});
        std::this_thread::sleep_for(kChurnInterval);
      }
    });
  } else if (churner_.joinable()) {
    // After the join no further `take` can come from the churner.
    churner_.join();
  }
}

void WlCopySource::release() {
  std::lock_guard lock(mutex_);
  endCopier();
  reapEnded();
}

void WlCopySource::reapEnded() {
  // waitpid returns 0 only while the child still runs; its pid or an error means there is nothing
  // left to wait for.
  std::erase_if(replaced_, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

void WlCopySource::endCopier() {
  if (copier_ <= 0) return;
  kill(copier_, SIGTERM);
  waitpid(copier_, nullptr, 0);
  copier_ = -1;
}

}  // namespace ravelstash::bench
