/*
 * Builds one item's representations from a text: the same bytes under each type of
 * kPlainTextOffer, then a Latin-1 form if latin1 can convert the whole text.
 */
#include "capture/plain_text.h"

#include <cstdint>

#include "capture/pasteboard_types.h"

namespace ravelstash::plain_text {

// For é, the bytes c3 a9 give (3 << 6) | 0x29 = 0xe9.
std::optional<std::string> latin1(std::string_view utf8) {
  std::string bytes;
  bytes.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<std::uint8_t>(utf8[i]);
    if (c < 0x80) {
      bytes += static_cast<char>(c);
    } else if ((c == 0xc2 || c == 0xc3) && i + 1 < utf8.size() &&
               (static_cast<std::uint8_t>(utf8[i + 1]) & 0xc0) == 0x80) {
      // U+0080 to U+00FF: two bytes, the lead giving the top two bits.
      bytes += static_cast<char>(((c & 0x03) << 6) | (static_cast<std::uint8_t>(utf8[++i]) & 0x3f));
    } else {
      // A single character past U+00FF, such as € (e2 82 ac), refuses the whole text, so nothing
      // is replaced or dropped.
      return std::nullopt;
    }
  }
  return bytes;
}

std::vector<Representation> representations(std::string_view utf8) {
  const Bytes text(utf8);
  std::vector<Representation> offer;
  for (const std::string_view type : pasteboard_types::kPlainTextOffer) {
    offer.push_back({std::string(type), text});
  }
  if (auto bytes = latin1(utf8)) {
    offer.push_back({std::string(pasteboard_types::kLatin1Text), Bytes(*bytes)});
  }
  return offer;
}

}  // namespace ravelstash::plain_text
