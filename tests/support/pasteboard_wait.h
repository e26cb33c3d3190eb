// Waiting for a real clipboard (X11 or Wayland) to announce a change, as another program makes it.
#pragma once

#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <cstdint>

namespace ravelstash::testing {

// The change count once it differs from `from`, handling the pasteboard's events meanwhile; a
// test failure when `timeout` passes first.
template <typename RealPasteboard>
std::int64_t waitForPasteboardChange(RealPasteboard& pasteboard, std::int64_t from,
                                     std::chrono::steady_clock::duration timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    const std::int64_t count = pasteboard.changeCount();
    if (count != from) return count;
    if (std::chrono::steady_clock::now() >= deadline) {
      ADD_FAILURE() << "the clipboard did not change";
      return count;
    }
    pollfd descriptor{pasteboard.fileDescriptor(), POLLIN, 0};
    poll(&descriptor, 1, 50);
  }
}

}  // namespace ravelstash::testing
