// Plain text as the program offers it on the clipboard: one text under the usual text types.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/representation.h"

namespace ravelstash::plain_text {

// The Latin-1 bytes of valid UTF-8 text; absent when a character has no Latin-1 form.
std::optional<std::string> latin1(std::string_view utf8);

// One pasteboard item offering valid UTF-8 text under every plain-text type, UTF-8 first, and
// in Latin-1 where the text allows it.
std::vector<Representation> representations(std::string_view utf8);

}  // namespace ravelstash::plain_text
