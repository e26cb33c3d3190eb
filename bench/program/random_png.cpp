#include "program/random_png.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <cstdint>
#include <random>
#include <stdexcept>

namespace ravelstash::bench {

std::shared_ptr<const std::string> randomPng(int side, unsigned seed) {
  QImage image(side, side, QImage::Format_RGB888);
  std::mt19937 generator(seed);
  for (int y = 0; y < side; ++y) {
    auto* line = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
    for (int i = 0; i < side * 3 / 4; ++i) line[i] = generator();
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // Quality 80 is zlib level 1: random pixels would not shrink at any level, only take longer.
  if (!image.save(&buffer, "PNG", 80)) throw std::runtime_error("cannot encode a PNG");
  return std::make_shared<const std::string>(bytes.constData(), bytes.size());
}

}  // namespace ravelstash::bench
