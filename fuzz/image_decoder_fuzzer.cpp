// Images from the clipboard: the header read, the pixel-count bound and the thumbnail.
#include <cstdint>
#include <cstdlib>

#include "platform/thumbnailer/vips_image_decoder.h"

namespace {

// The bound the decoder promises: no image beyond it is decoded.
constexpr double kMaxPixelCount = double(std::int64_t{1} << 28);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // The first byte picks the thumbnail size, so that small and odd sizes are tried too.
  const int maxPixelSize = data[0] == 0 ? 480 : data[0];
  static ravelstash::VipsImageDecoder decoder;
  const auto thumb = decoder.thumbnail({data + 1, size - 1}, maxPixelSize, maxPixelSize);
  if (!thumb) return 0;

  const auto& image = thumb->image;
  if (image.pixelWidth <= 0 || image.pixelHeight <= 0) std::abort();
  if (image.pixelWidth > maxPixelSize || image.pixelHeight > maxPixelSize) std::abort();
  if (image.rgba.size() != std::size_t(image.pixelWidth) * image.pixelHeight * 4) std::abort();
  if (thumb->fullSize.width * thumb->fullSize.height > kMaxPixelCount) std::abort();
  return 0;
}
