// WlCopySource: the clipboard taken on Wayland by wl-copy, one process a copy, as scripts and
// terminals copy there.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "program/clipboard_source.h"

namespace ravelstash::bench {

class WlCopySource : public ClipboardSource {
 public:
  WlCopySource() = default;
  ~WlCopySource() override;
  WlCopySource(const WlCopySource&) = delete;
  WlCopySource& operator=(const WlCopySource&) = delete;

  // Only the first offer: wl-copy offers one type (with the text types beside it for text).
  Clock::time_point take(std::vector<Offer> offers) override;
  void churn(bool on) override;
  void release() override;

 private:
  // The last copier, which is ended; those before it went when they lost the clipboard.
  void endCopier();
  // Reaps the copiers that ended, waiting for none.
  void reapEnded();

  std::mutex mutex_;
  pid_t copier_ = -1;
  std::vector<pid_t> replaced_;
  std::atomic<bool> churning_ = false;
  std::thread churner_;
};

}  // namespace ravelstash::bench
