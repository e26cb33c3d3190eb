/*
 * Sends a log line to syslog under a priority mapped from its level and, if standard error was a
 * terminal at construction, writes it there as well.
 */
#include "platform/posix/syslog_log.h"

#include <syslog.h>
#include <unistd.h>

#include <string>

namespace ravelstash {
namespace {

int priority(LogLevel level) {
  switch (level) {
    case LogLevel::debug:
      return LOG_DEBUG;
    case LogLevel::info:
      return LOG_INFO;
    case LogLevel::error:
      return LOG_ERR;
  }
  return LOG_ERR;
}

}  // namespace

SyslogLog::SyslogLog() : echo_(::isatty(STDERR_FILENO) == 1) {
  ::openlog("ravelstash", LOG_PID, LOG_USER);
}

SyslogLog::~SyslogLog() { ::closelog(); }

void SyslogLog::write(LogLevel level, std::string_view category, std::string_view message) {
  // A view need not end in a null byte, which `%s` relies on, so the line is built as a string,
  // such as "pasteboard: text".
  std::string line(category);
  line += ": ";
  line += message;
  ::syslog(priority(level), "%s", line.c_str());
  if (echo_) {
    // One write per line, so lines from elsewhere never split it.
    const std::string echoed =
        "ravelstash[" + std::string(category) + "] " + std::string(message) + '\n';
    [[maybe_unused]] const auto written = ::write(STDERR_FILENO, echoed.data(), echoed.size());
  }
}

}  // namespace ravelstash
