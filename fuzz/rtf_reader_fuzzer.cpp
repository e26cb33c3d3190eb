// RTF from the clipboard: any bytes give text or nothing, and the text is valid UTF-8 and at
// most a few bytes per byte read (no character takes more than four, \'hh takes four to read).
#include <cstdint>
#include <cstdlib>

#include "capture/text_preview.h"
#include "platform/content/rtf_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto text = ravelstash::RtfReader::plainText({data, size});
  if (!text) return 0;
  if (!ravelstash::text_preview::isValidUtf8(*text) || text->size() > 4 * size) std::abort();
  return 0;
}
