/*
 * Sets and clears the log channel with the object's lifetime, and copies each line's texts because
 * string views own nothing.
 */
#include "support/fake_log.h"

namespace ravelstash {

FakeLog::FakeLog() { setLogChannel(this); }

FakeLog::~FakeLog() { setLogChannel(nullptr); }

void FakeLog::write(LogLevel level, std::string_view category, std::string_view message) {
  lines_.push_back({level, std::string(category), std::string(message)});
}

}  // namespace ravelstash
