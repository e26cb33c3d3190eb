#include "capture/uuid.h"

#include <random>

namespace ravelstash {

Uuid Uuid::random() {
  // One random_device per process is enough; ids only have to be unique within a run.
  static std::random_device device;
  Uuid uuid;
  for (std::size_t i = 0; i < uuid.bytes_.size(); i += 4) {
    const std::uint32_t word = device();
    for (std::size_t j = 0; j < 4; ++j)
      uuid.bytes_[i + j] = static_cast<std::uint8_t>(word >> (8 * j));
  }
  uuid.bytes_[6] = (uuid.bytes_[6] & 0x0f) | 0x40;  // version 4
  uuid.bytes_[8] = (uuid.bytes_[8] & 0x3f) | 0x80;  // RFC 4122 variant
  return uuid;
}

std::string Uuid::toString() const {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text;
  for (std::size_t i = 0; i < bytes_.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    text += kHex[bytes_[i] >> 4];
    text += kHex[bytes_[i] & 0xf];
  }
  return text;
}

}  // namespace ravelstash
