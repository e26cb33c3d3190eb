// XcbPtr: owns one reply, event or error that xcb allocated with malloc.
#pragma once

#include <cstdlib>
#include <memory>

namespace ravelstash {

struct XcbFree {
  void operator()(void* pointer) const { std::free(pointer); }
};

// Move-only: xcb hands out each reply once, and it is freed once.
template <typename T>
using XcbPtr = std::unique_ptr<T, XcbFree>;

}  // namespace ravelstash
