// ImageDecoder: reads an encoded image's stored size and makes a small thumbnail of it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "platform/image.h"

namespace ravelstash {

struct Thumbnail {
  Image image;  // point size equal to the pixel size; the caller decides how it is drawn
  // The stored size of the full image, before any orientation is applied; 0 by 0 when the
  // header does not say.
  PixelSize fullSize;
};

class ImageDecoder {
 public:
  virtual ~ImageDecoder() = default;

  // A thumbnail that fits `maxWidth` by `maxHeight` pixels, its shape kept, orientation
  // applied, never larger than the image; absent when the bytes are not an image this decoder
  // can read, or claim an absurd pixel count.
  virtual std::optional<Thumbnail> thumbnail(std::span<const std::uint8_t> data, int maxWidth,
                                             int maxHeight) = 0;
};

}  // namespace ravelstash
