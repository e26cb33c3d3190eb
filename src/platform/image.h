// Image: decoded pixels that the interface draws; shared and never modified once made.
#pragma once

#include <cstdint>
#include <vector>

namespace ravelstash {

struct PixelSize {
  double width = 0;
  double height = 0;

  friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

struct Image {
  int pixelWidth = 0;
  int pixelHeight = 0;
  // Size to draw at; half the pixel size for the double-density thumbnails.
  double pointWidth = 0;
  double pointHeight = 0;
  // sRGB, 8 bits per channel, straight (not premultiplied) alpha, rows top to bottom.
  std::vector<std::uint8_t> rgba;
};

}  // namespace ravelstash
