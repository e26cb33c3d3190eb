// Reading one type of another program's clipboard content through a pipe that the owner (or the
// shell on its behalf) writes into, within the capture's bounds.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/bytes.h"
#include "platform/posix/capture_limits.h"

namespace ravelstash {

// What one content's reads share: the deadline of them all, and whether the owner has already
// left one unanswered (an owner that is silent once is silent for the rest).
struct ReadBudget {
  std::chrono::steady_clock::time_point deadline;
  bool unanswered = false;
};

// What wakes a background read: its job's end, and a new selection (which a silent owner that
// holds its descriptor would otherwise leave unnoticed until the deadline). -1: none.
struct WakeDescriptors {
  int stop = -1;
  int change = -1;
};

// Makes a pipe, hands its write end to `ask` (which passes it on to the writer and closes it)
// and reads `type` from it. None when the writer gives nothing in time, when the data grows past
// `maxLength`, once `wake.stop` is readable, or when `stillCurrent` no longer holds once
// `wake.change` is readable or after the read.
std::optional<Bytes> readThroughPipe(const std::function<void(int writeEnd)>& ask,
                                     const std::string& type, std::int64_t maxLength,
                                     const CaptureLimits& limits, ReadBudget& budget,
                                     WakeDescriptors wake,
                                     const std::function<bool()>& stillCurrent);

}  // namespace ravelstash
