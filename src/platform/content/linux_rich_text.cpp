/*
 * Forwards each format to the static reader that parses it, so an object of this class keeps no
 * state between calls.
 */
#include "platform/content/linux_rich_text.h"

#include "platform/content/html_text.h"
#include "platform/content/rtf_reader.h"

namespace ravelstash {

std::optional<std::string> LinuxRichText::plainTextFromRtf(std::span<const std::uint8_t> data) {
  return RtfReader::plainText(data);
}

std::optional<std::string> LinuxRichText::plainTextFromHtml(std::span<const std::uint8_t> data) {
  return HtmlText::plainText(data);
}

}  // namespace ravelstash
