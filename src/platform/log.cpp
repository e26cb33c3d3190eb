#include "platform/log.h"

namespace ravelstash {
namespace {

Log* channel = nullptr;

}  // namespace

void setLogChannel(Log* newChannel) { channel = newChannel; }

void Logger::write(LogLevel level, std::string_view message) const {
  if (channel != nullptr) channel->write(level, category_, message);
}

}  // namespace ravelstash
