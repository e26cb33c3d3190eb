// Image fixtures: small images encoded in memory with libvips, and hand-made PNG headers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ravelstash::fixtures {

// Opaque gradients: red rises from 0 at the left edge to 255 at the right one, green from 0 at
// the top to 255 at the bottom, blue stays 0; the corners show where each corner ended up.
std::vector<std::uint8_t> png(int width, int height);
std::vector<std::uint8_t> tiff(int width, int height);
// The orientation goes into the EXIF block; the pixels are stored unrotated.
std::vector<std::uint8_t> jpeg(int width, int height, int exifOrientation = 1);
std::vector<std::uint8_t> gif(int width, int height);

// A PNG whose header claims `width` x `height` but whose pixel data is a few hundred bytes:
// a decompression bomb's header, without the bomb.
std::vector<std::uint8_t> pngBomb(std::uint32_t width, std::uint32_t height);

// A complete, valid black PNG at one bit per pixel; zero rows compress a few hundred to one, so
// even a huge image is a small file.
std::vector<std::uint8_t> blackPng(std::uint32_t width, std::uint32_t height);

// One colour over a whole image, for checking colour conversions.
struct SolidImage {
  std::vector<int> samples;  // one per band: grey, grey+alpha, RGB, RGBA, or CMYK with `cmyk`
  bool cmyk = false;
  bool sixteenBit = false;  // samples 0..65535 instead of 0..255
  int width = 16;
  int height = 16;
};

// `image` written by the libvips saver for `suffix` (".png", ".tif", ".jpg", ".heic", ...);
// empty when this libvips cannot write that format.
std::vector<std::uint8_t> encode(const SolidImage& image, const std::string& suffix);

}  // namespace ravelstash::fixtures
