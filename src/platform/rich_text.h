// RichText: plain text out of the rich-text formats found on clipboards.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace ravelstash {

class RichText {
 public:
  virtual ~RichText() = default;

  // The UTF-8 plain text of an RTF document; absent when the bytes are not RTF.
  virtual std::optional<std::string> plainTextFromRtf(std::span<const std::uint8_t> data) = 0;

  // The UTF-8 plain text of an HTML document or fragment, block elements as line breaks;
  // absent when nothing can be parsed. Never touches the network or external entities.
  virtual std::optional<std::string> plainTextFromHtml(std::span<const std::uint8_t> data) = 0;
};

}  // namespace ravelstash
