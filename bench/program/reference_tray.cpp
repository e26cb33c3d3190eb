/*
 * Launches the small tray program, either repeatedly to time its start and read its idle memory,
 * or once to run beside another process. Both paths wait for the line it prints from its event
 * loop and then pause before going on. `measure` stores the medians that the getters return, which
 * are 0 until it has run.
 */
#include "program/reference_tray.h"

#include <chrono>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <vector>

#include "program/process_readings.h"

namespace ravelstash::bench {
namespace {

constexpr std::string_view kTrayLoop = "event loop running";

}  // namespace

using namespace std::chrono_literals;

void ReferenceTray::measure() {
  progress("minimal Qt tray program: launch to event loop, idle PSS and RSS");
  std::vector<double> loop, pss, rss;
  for (int i = 0; i < rig_.runs(); ++i) {
    // Each round gets a fresh process, ended by its destructor before the next one starts.
    LoggedProgram tray({RS_MINIMAL_TRAY_PATH});
    const auto running = tray.waitFor(kTrayLoop, 0, kStartWait);
    if (!running) throw std::runtime_error("the minimal tray program did not start");
    loop.push_back(millis(*running - tray.started()));
    // With no time to wait, this only searches lines already received. The tray's state is on the
    // same line as the text awaited above, so it has arrived.
    if (tray.waitFor("tray missing", 0, 0s)) progress("the minimal program saw no tray");
    std::this_thread::sleep_for(kSettle);
    pss.push_back(pssMb(tray.pid()));
    rss.push_back(rssMb(tray.pid()));
  }
  medianLoopMs_ = median(loop);
  medianPssMb_ = median(pss);
  medianRssMb_ = median(rss);
  rig_.table().add({"minimal Qt tray program: exec -> event loop", loop, "ms", "(reference)"});
  rig_.table().add({"minimal Qt tray program: idle PSS", pss, "MiB", "(reference)"});
  rig_.table().add({"minimal Qt tray program: idle RSS", rss, "MiB", "(reference)"});
}

std::unique_ptr<LoggedProgram> ReferenceTray::start() const {
  auto tray = std::make_unique<LoggedProgram>(std::vector<std::string>{RS_MINIMAL_TRAY_PATH});
  tray->waitFor(kTrayLoop, 0, kStartWait);
  std::this_thread::sleep_for(kSettle);
  return tray;
}

}  // namespace ravelstash::bench
