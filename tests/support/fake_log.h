// FakeLog: the process's log channel while it lives, keeping every line for tests to read.
#pragma once

#include <string>
#include <vector>

#include "platform/log.h"

namespace ravelstash {

class FakeLog : public Log {
 public:
  struct Line {
    LogLevel level;
    std::string category;
    std::string message;
    bool operator==(const Line&) const = default;
  };

  // Installs itself as the channel, and uninstalls on destruction.
  FakeLog();
  ~FakeLog() override;
  FakeLog(const FakeLog&) = delete;
  FakeLog& operator=(const FakeLog&) = delete;

  void write(LogLevel level, std::string_view category, std::string_view message) override;

  const std::vector<Line>& lines() const { return lines_; }
  void clear() { lines_.clear(); }

 private:
  std::vector<Line> lines_;
};

}  // namespace ravelstash
