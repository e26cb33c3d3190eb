// HTML from the clipboard: any bytes give text or nothing, and the text is valid UTF-8 and at most
// three bytes per byte read (a Latin-1 byte takes two, a replaced one three).
#include <cstdint>
#include <cstdlib>

#include "capture/text_preview.h"
#include "platform/content/html_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto text = ravelstash::HtmlText::plainText({data, size});
  if (!text) return 0;
  if (!ravelstash::text_preview::isValidUtf8(*text) || text->size() > 3 * size) std::abort();
  return 0;
}
