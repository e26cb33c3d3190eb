// RTF from the clipboard: any bytes give text or nothing, and the text is valid UTF-8.
#include <cstdint>
#include <cstdlib>

#include "capture/text_preview.h"
#include "platform/linux/rtf_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto text = ravelstash::RtfReader::plainText({data, size});
  if (text && !ravelstash::text_preview::isValidUtf8(*text)) std::abort();
  return 0;
}
