// WaylandFixture: a WaylandPasteboard on a private compositor, headless sway (wlr-data-control)
// or rs_test_compositor (ext-data-control-v1), with the other side's tools.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/wayland/wayland_connection.h"
#include "platform/wayland/wayland_pasteboard.h"
#include "support/pasteboard_wait.h"
#include "support/recording_log.h"
#include "support/test_bytes.h"
#include "wayland/headless_sway.h"
#include "x11/child_process.h"

namespace ravelstash::testing {

// swayWlr: sway through wlr-data-control, where it offers ext-data-control too (1.11 and later;
// skipped on older ones, whose sway runs cover that path).
enum class Compositor { sway, swayWlr, test };
void PrintTo(Compositor compositor, std::ostream* out);

// The compositor of one test, reached by the absolute path of its socket.
class CompositorProcess {
 public:
  // `directory` holds rs_test_compositor's socket.
  CompositorProcess(Compositor kind, const std::string& directory);
  const std::string& socket() const { return socket_; }
  // rs_test_compositor only: every data device is told `finished`, as when the seat goes.
  void finishDevices();

 private:
  std::unique_ptr<HeadlessSway> sway_;
  std::unique_ptr<ChildProcess> testCompositor_;
  std::string socket_;
};

class WaylandFixture : public ::testing::TestWithParam<Compositor> {
 protected:
  using Clock = std::chrono::steady_clock;
  // Every bound the tests wait for is far inside this.
  static constexpr auto kGenerous = std::chrono::seconds(25);
  // Small enough for the silent owners to cost seconds.
  static constexpr WaylandCaptureLimits kLimits{std::chrono::seconds(3), std::chrono::seconds(3),
                                                std::chrono::seconds(10)};

  void SetUp() override;
  void TearDown() override;
  // A new pasteboard on the same connection, with `limits`.
  void reopen(WaylandCaptureLimits limits);

  // A file in the test's own directory holding `bytes`.
  std::string writeFile(const std::string& name, const std::string& bytes);

  // rs_wayland_test_owner with `arguments`, owning the clipboard once this returns.
  ChildProcess startOwner(const std::vector<std::string>& arguments);
  // `wl-copy --foreground -t type` (sway only) holding `bytes` once this returns.
  ChildProcess copyWithWlCopy(const std::string& type, const std::string& bytes);
  // Waits until the change count differs from `from`; the new count.
  std::int64_t waitForChange(std::int64_t from);

  // Another client reading `type` of the selection (or the primary selection) to its stdout:
  // wl-paste on sway, rs_wayland_test_owner --read on the test compositor. An empty `type`
  // lists the offered types instead, one a line.
  ChildProcess startReader(const std::string& type, bool primary = false);
  // Answers the readers' requests until each has ended and its output has been read whole;
  // false when that took longer than kGenerous.
  bool serveReaders(const std::vector<ChildProcess*>& readers);
  // What one reader got; the exit status is -1 when it did not end in time.
  struct Output {
    int exitStatus = -1;
    std::string bytes;
  };
  Output paste(const std::string& type, bool primary = false);

  // The one item's types and data, read as a blocking capture would.
  std::vector<std::string> itemTypes();
  std::optional<std::string> read(const std::string& type, std::int64_t maxLength = 64 << 20);

  std::unique_ptr<CompositorProcess> compositor;
  std::unique_ptr<WaylandConnection> connection;
  std::unique_ptr<WaylandPasteboard> pasteboard;
  RecordingLog log;
  std::string directory;
};

// gtest's name for each parameter: Sway, SwayWlr or TestCompositor.
std::string compositorName(const ::testing::TestParamInfo<Compositor>& info);

}  // namespace ravelstash::testing
