// File URLs as clipboards carry them: a single URL, or a list of one URL per line.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ravelstash::file_urls {

// The text as a URL (a scheme, a colon, and no whitespace or control characters); absent when
// it is not one.
std::optional<std::string> parseUrl(std::string_view text);

// The file:// URLs of a text/uri-list or x-special/gnome-copied-files list, in order. Comment
// lines, the leading "copy"/"cut" line, other schemes and everything after a NUL are left out.
std::vector<std::string> parseList(std::string_view list);

// The percent-decoded file-system path of a file URL.
std::string path(std::string_view fileUrl);

}  // namespace ravelstash::file_urls
