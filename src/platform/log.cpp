/*
 * Hands components' lines to one process-wide channel, held as a plain pointer that is neither
 * owned nor locked, and renders foreign bytes as ASCII.
 */
#include "platform/log.h"

namespace ravelstash {
namespace {

Log* channel = nullptr;

}  // namespace

void setLogChannel(Log* newChannel) { channel = newChannel; }

std::string loggableText(std::string_view outside, std::size_t maxBytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  for (const char c : outside.substr(0, maxBytes)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7f) {
      text += c;
    } else {
      text += "\\x";
      text += kHex[byte >> 4];
      text += kHex[byte & 0xf];
    }
  }
  // The limit counts input bytes, so the result can be longer: 128 control bytes give 4 * 128 + 3
  // = 515 characters.
  if (outside.size() > maxBytes) text += "...";
  return text;
}

void Logger::write(LogLevel level, std::string_view message) const {
  if (channel != nullptr) channel->write(level, category_, message);
}

}  // namespace ravelstash
