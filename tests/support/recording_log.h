// RecordingLog: keeps every logged line, so that tests can see what was reported and that
// content was not.
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/log.h"

namespace ravelstash::testing {

// Captures log from their own thread: read `lines` once they have come back.
class RecordingLog : public Log {
 public:
  void write(LogLevel, std::string_view category, std::string_view message) override {
    const std::lock_guard lock(mutex_);
    lines.push_back(std::string(category) + ": " + std::string(message));
  }
  // The first line that holds `part`; null when none does.
  const std::string* find(const std::string& part) const {
    for (const std::string& line : lines) {
      if (line.find(part) != std::string::npos) return &line;
    }
    return nullptr;
  }
  // How many lines hold `part`.
  std::size_t count(const std::string& part) const {
    std::size_t found = 0;
    for (const std::string& line : lines) found += line.find(part) != std::string::npos;
    return found;
  }
  std::vector<std::string> lines;

 private:
  std::mutex mutex_;
};

}  // namespace ravelstash::testing
