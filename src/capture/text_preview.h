// Text helpers for previews: UTF-8 validation, user-perceived characters and trimming.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ravelstash::text_preview {

// Strict UTF-8: no overlong forms, surrogates or code points past U+10FFFF.
bool isValidUtf8(std::string_view bytes);

// The number of extended grapheme clusters of valid UTF-8 text.
std::int64_t characterCount(std::string_view utf8);

// The text without leading and trailing whitespace and newlines.
std::string_view trimmed(std::string_view utf8);

// The first `maxCharacters` characters of valid UTF-8 text.
std::string_view prefix(std::string_view utf8, std::int64_t maxCharacters);

// What a row shows for a text: its first characters after trimming, or "(whitespace)".
std::string preview(std::string_view utf8, std::int64_t maxCharacters);

}  // namespace ravelstash::text_preview
