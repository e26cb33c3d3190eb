// Uuid: a random (version 4) identifier for captured items.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace ravelstash {

class Uuid {
 public:
  // A new identifier from the system's random source.
  static Uuid random();

  std::string toString() const;

  friend bool operator==(const Uuid&, const Uuid&) = default;

 private:
  std::array<std::uint8_t, 16> bytes_{};
};

}  // namespace ravelstash
