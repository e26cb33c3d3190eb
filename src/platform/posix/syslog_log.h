// SyslogLog: log lines to syslog (the journal), echoed to standard error on a terminal.
#pragma once

#include "platform/log.h"

namespace ravelstash {

class SyslogLog : public Log {
 public:
  // Opens the syslog connection under the identifier "ravelstash"; one instance per process.
  SyslogLog();
  ~SyslogLog() override;
  SyslogLog(const SyslogLog&) = delete;
  SyslogLog& operator=(const SyslogLog&) = delete;

  void write(LogLevel level, std::string_view category, std::string_view message) override;

 private:
  bool echo_;  // someone is watching a terminal
};

}  // namespace ravelstash
