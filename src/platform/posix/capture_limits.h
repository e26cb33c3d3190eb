// CaptureLimits: how long a background capture waits for the clipboard's owner.
#pragma once

#include <chrono>

namespace ravelstash {

struct CaptureLimits {
  // In the background nobody waits for the owner, so an owner still making a type gets the
  // time a real program needs: Qt encodes a 12-megapixel photo as PNG, then as TIFF and each
  // further type on request, seconds apiece on a slow machine. A silent owner costs only its
  // own capture, and the next copy ends that at once.
  std::chrono::steady_clock::duration answerTimeout = std::chrono::seconds(15);
  // Between chunks an owner sends data it has made; a pause is a loaded machine at most.
  std::chrono::steady_clock::duration stallTimeout = std::chrono::seconds(5);
  std::chrono::steady_clock::duration captureTimeLimit = std::chrono::seconds(60);
};

}  // namespace ravelstash
