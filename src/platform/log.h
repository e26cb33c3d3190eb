// Log: the program's logging channel, one category per component.
#pragma once

#include <string>
#include <string_view>

namespace ravelstash {

enum class LogLevel { debug, info, error };

class Log {
 public:
  virtual ~Log() = default;
  virtual void write(LogLevel level, std::string_view category, std::string_view message) = 0;
};

// The process's one logging channel; until one is installed, lines go nowhere. Installed once
// at start-up (and by tests), before any component logs.
void setLogChannel(Log* channel);

// A component's logger: writes its lines under its category. Never pass clipboard content.
class Logger {
 public:
  explicit constexpr Logger(std::string_view category) : category_(category) {}

  void debug(std::string_view message) const { write(LogLevel::debug, message); }
  void info(std::string_view message) const { write(LogLevel::info, message); }
  void error(std::string_view message) const { write(LogLevel::error, message); }

 private:
  void write(LogLevel level, std::string_view message) const;

  std::string_view category_;
};

// Text another program chose (a clipboard type name) as one readable log line's part: bytes
// outside printable ASCII become \xNN, so that no control byte, escape sequence or line break
// reaches a terminal or the journal, and only the first `maxBytes` bytes are shown.
std::string loggableText(std::string_view outside, std::size_t maxBytes = 128);

}  // namespace ravelstash
