// VipsImageDecoder: thumbnails of PNG, TIFF, JPEG, GIF and HEIF images, decoded with libvips.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "platform/image_decoder.h"

namespace ravelstash {

class VipsImageDecoder : public ImageDecoder {
 public:
  // libvips starts on the first image, not here: starting it costs tens of milliseconds.
  VipsImageDecoder() = default;

  // Reads the header first and never decodes an image whose stored pixel count is beyond
  // reason. Truncated or corrupt pixel data, and formats other than the five above, are absent.
  std::optional<Thumbnail> thumbnail(std::span<const std::uint8_t> data, int maxWidth,
                                     int maxHeight) override;
};

}  // namespace ravelstash
