#include "panel_figures.h"

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "program/random_png.h"
#include "x11/child_process.h"

namespace ravelstash::bench {
namespace {

using namespace std::chrono_literals;
using testing::ChildProcess;

// A panel later than this counts as never shown; the wait for a stalled read is in seconds.
constexpr auto kPanelWait = 30s;
// Escape is pressed as a person would, a moment after the panel appears; it reaches the panel
// once the window manager has given it the focus, so it is pressed again a few times.
constexpr auto kReaction = 150ms;
constexpr auto kEscapeRetry = 500ms;
constexpr int kEscapePresses = 6;
// How long a stalling owner has held the clipboard when the shortcut is pressed, so that the
// program is in the middle of reading it.
constexpr auto kCaptureInProgress = 100ms;

}  // namespace

std::optional<double> PanelFigures::openPanel(const std::string& what) {
  watcher_.discardEvents();
  const auto pressed = watcher_.press({kControlL, kSuperL, kV});
  const auto mapped = watcher_.waitForMapped(kPanelWait);
  if (mapped) {
    std::this_thread::sleep_for(kReaction);
    bool closed = false;
    for (int i = 0; i < kEscapePresses && !closed; ++i) {
      watcher_.press({kEscape});
      closed = watcher_.waitForUnmapped(kEscapeRetry).has_value();
    }
    if (!closed) {
      // It never had the keyboard: the shortcut closes it as well.
      ++escapeIgnored_;
      watcher_.press({kControlL, kSuperL, kV});
      if (!watcher_.waitForUnmapped(kPanelWait)) progress("the panel stays open, " + what);
    }
  }
  if (!mapped) return std::nullopt;
  return millis(*mapped - pressed);
}

bool PanelFigures::settleClipboard(LoggedProgram& program) {
  const std::size_t from = program.lineCount();
  owner_.take({{"UTF8_STRING", std::make_shared<const std::string>(
                                   "settle " + std::to_string(rig_.nextTextNumber()))}});
  return program.waitFor(kCaptured, from, kCaptureWait).has_value();
}

void PanelFigures::shortcut(LoggedProgram& program) {
  progress("shortcut -> panel mapped, quiet and behind stalling owners");
  const int runs = rig_.runs();
  FigureTable& table = rig_.table();
  std::vector<double> quiet;
  std::optional<double> first;
  for (int i = 0; i <= runs; ++i) {
    const auto took = openPanel("clipboard quiet");
    if (i == 0)
      first = took;
    else if (took)
      quiet.push_back(*took);
  }
  table.add({"7 shortcut -> panel, first time", first ? std::vector{*first} : std::vector<double>{},
             "ms", "<= 100"});
  table.add({"7 shortcut -> panel, clipboard quiet", quiet, "ms", "<= 100"});

  const auto png = randomPng(836, 77);
  struct Case {
    std::string name;
    std::function<std::unique_ptr<ChildProcess>()> own;
  };
  const std::vector<Case> cases = {
      {"(a) silent owner",
       [&] {
         owner_.take({{"UTF8_STRING", std::make_shared<const std::string>("never sent")}},
                     Answer::never);
         return nullptr;
       }},
      {"(b) INCR stalled after its start",
       [&] {
         owner_.take({{"image/png", png}}, Answer::incrThenStall);
         return nullptr;
       }},
      {"(c) Qt copying a 4000x3000 photo",
       [&] {
         auto qt = std::make_unique<ChildProcess>(
             std::vector<std::string>{RS_QT_IMAGE_OWNER_PATH, "--photo"}, true);
         if (!qt->waitForLine("ready", kStartWait)) progress("the Qt owner did not start");
         return qt;
       }},
  };
  for (const Case& c : cases) {
    std::vector<double> took;
    int missed = 0;
    for (int i = 0; i < runs; ++i) {
      auto qt = c.own();
      std::this_thread::sleep_for(kCaptureInProgress);
      const auto opened = openPanel(c.name);
      if (opened)
        took.push_back(*opened);
      else
        ++missed;
      if (!settleClipboard(program)) progress("no capture after " + c.name);
    }
    table.add({"7 shortcut -> panel, " + c.name +
                   (missed ? " [" + std::to_string(missed) + " never mapped]" : ""),
               took, "ms", "<= 100"});
  }
  table.add({"  openings where Escape never reached the panel",
             {double(escapeIgnored_)},
             "",
             "of " + std::to_string(4 * runs + 1) + " (closed by the shortcut)"});
}

}  // namespace ravelstash::bench
