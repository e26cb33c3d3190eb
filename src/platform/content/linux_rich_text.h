// LinuxRichText: RichText with the project's own RTF reader and libxml2's HTML parser.
#pragma once

#include "platform/rich_text.h"

namespace ravelstash {

class LinuxRichText final : public RichText {
 public:
  std::optional<std::string> plainTextFromRtf(std::span<const std::uint8_t> data) override;
  std::optional<std::string> plainTextFromHtml(std::span<const std::uint8_t> data) override;
};

}  // namespace ravelstash
