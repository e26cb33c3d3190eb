// URI lists and x-special/gnome-copied-files from the clipboard, and the paths made of them.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "capture/file_urls.h"

namespace fu = ravelstash::file_urls;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  for (const std::string& url : fu::parseList(text)) {
    // Only file URLs are listed, each one a URL on its own.
    if (url.size() < 7 || !(url[0] == 'f' || url[0] == 'F')) std::abort();
    if (fu::parseUrl(url) != url) std::abort();
    // Decoding only ever shortens.
    if (fu::path(url).size() > url.size()) std::abort();
  }
  if (const auto url = fu::parseUrl(text)) {
    for (const char c : *url) {
      if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) std::abort();
    }
  }
  if (fu::path(text).size() > text.size()) std::abort();
  return 0;
}
