// Representation: one type of one clipboard item and its bytes, exactly as the owner gave them.
#pragma once

#include <string>

#include "platform/bytes.h"

namespace ravelstash {

struct Representation {
  std::string type;
  Bytes data;

  friend bool operator==(const Representation&, const Representation&) = default;
};

}  // namespace ravelstash
