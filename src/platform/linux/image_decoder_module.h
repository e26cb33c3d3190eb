// What the image decoder module exports: one function that makes its decoder.
#pragma once

namespace ravelstash {

class ImageDecoder;

// Returns a decoder that lives as long as the module.
using ImageDecoderFactory = ImageDecoder* (*)();
inline constexpr const char* kImageDecoderFactory = "ravelstash_image_decoder";

}  // namespace ravelstash
