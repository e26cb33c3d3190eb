// What poll() waits for a deadline: the milliseconds left, rounded up, never negative, capped at
// a minute so that a far deadline cannot overflow the int.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace ravelstash {

inline int pollTimeoutUntil(std::chrono::steady_clock::time_point deadline) {
  const auto left =
      std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  return static_cast<int>(std::clamp<std::int64_t>(left.count(), 0, 60'000));
}

}  // namespace ravelstash
