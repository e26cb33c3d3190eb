/*
 * Checks and splits the URL text a clipboard carries and turns file URLs into paths. A list is cut
 * at line ends, and the lines that begin with the file scheme go through the same check as a
 * single URL. The check returns the text as it came, so percent escapes stay in place until a path
 * is asked for.
 */
#include "capture/file_urls.h"

#include <algorithm>
#include <cctype>

namespace ravelstash::file_urls {
namespace {

constexpr std::string_view kFileScheme = "file://";

bool startsWithIgnoringCase(std::string_view text, std::string_view start) {
  return text.size() >= start.size() &&
         std::equal(start.begin(), start.end(), text.begin(), [](char a, char b) {
           // tolower is undefined for negative values, which bytes above 0x7f have where char is
           // signed; hence the casts.
           return std::tolower(static_cast<unsigned char>(a)) ==
                  std::tolower(static_cast<unsigned char>(b));
         });
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<std::string> parseUrl(std::string_view text) {
  const auto colon = text.find(':');
  // Refusing a colon at the start also ensures that text[0] exists below.
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  if (!std::isalpha(static_cast<unsigned char>(text[0]))) return std::nullopt;
  for (const char c : text.substr(0, colon)) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') {
      return std::nullopt;
    }
  }
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes from 0x80 up pass, so names in unescaped UTF-8 are accepted.
    if (byte <= 0x20 || byte == 0x7f) return std::nullopt;
  }
  return std::string(text);
}

std::vector<std::string> parseList(std::string_view list) {
  list = list.substr(0, list.find('\0'));
  std::vector<std::string> urls;
  while (!list.empty()) {
    const auto newline = list.find('\n');
    std::string_view line = list.substr(0, newline);
    // A last line without a newline empties the list, which ends the loop.
    list = newline == std::string_view::npos ? std::string_view{} : list.substr(newline + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!startsWithIgnoringCase(line, kFileScheme)) continue;
    if (auto url = parseUrl(line)) urls.push_back(std::move(*url));
  }
  return urls;
}

std::string path(std::string_view fileUrl) {
  std::string_view rest = fileUrl;
  if (startsWithIgnoringCase(rest, kFileScheme)) {
    rest.remove_prefix(kFileScheme.size());
    // The host ("localhost" or empty) is not part of the path.
    rest = rest.substr(std::min(rest.find('/'), rest.size()));
  } else if (startsWithIgnoringCase(rest, "file:")) {
    rest.remove_prefix(5);
  }
  // No query or fragment is cut off: file managers leave '#' and '?' in names unencoded.
  std::string decoded;
  decoded.reserve(rest.size());
  for (std::size_t i = 0; i < rest.size(); ++i) {
    // An incomplete or invalid escape stays as written: "100%" is unchanged, while "%20" gives 2 *
    // 16 + 0 = 32, a space. Decoded output is not scanned again, so "%2541" becomes "%41".
    if (rest[i] == '%' && i + 2 < rest.size() && hexValue(rest[i + 1]) >= 0 &&
        hexValue(rest[i + 2]) >= 0) {
      decoded += static_cast<char>(hexValue(rest[i + 1]) * 16 + hexValue(rest[i + 2]));
      i += 2;
    } else {
      decoded += rest[i];
    }
  }
  return decoded;
}

}  // namespace ravelstash::file_urls
