// XvfbServer: a private X server for one test or benchmark run, on a display nobody else uses.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace ravelstash::testing {

class XvfbServer {
 public:
  // Starts Xvfb on a free display, with `options` added to its command line.
  explicit XvfbServer(const std::vector<std::string>& options = {});
  ~XvfbServer();
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

}  // namespace ravelstash::testing
