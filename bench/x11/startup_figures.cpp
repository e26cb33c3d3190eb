/*
 * Times launches of the measured program and weighs its memory, adding the results as rows to the
 * rig's table. launches() starts one program a run and sets its figures against the reference
 * tray's medians, so the reference has to be measured first. memory() and textMemory() build
 * distinct offers and pass them to memoryOf(), which copies them one at a time into a program
 * already running. printFirstLaunch() prints what launches() kept of its first run.
 */
#include "startup_figures.h"

#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "program/process_readings.h"
#include "program/random_png.h"

namespace ravelstash::bench {

void StartupFigures::launches() {
  progress("launch -> first copy in the history, with the clipboard changing every 15 ms");
  std::vector<double> first, running, pss, rss;
  for (int i = 0; i < rig_.runs(); ++i) {
    // The clipboard is already changing when the program starts, so its first capture does not
    // depend on timing a single copy against the launch.
    owner_.churn(true);
    LoggedProgram program({rig_.program()});
    const auto up = program.waitFor(kRunning, 0, kStartWait);
    const auto captured = program.waitFor(kCaptured, 0, kCaptureWait);
    owner_.churn(false);
    // A run that misses its wait adds no sample, so `running` and `first` may be shorter than
    // `pss` and `rss`, which get one value a run.
    if (up) running.push_back(millis(*up - program.started()));
    if (captured) first.push_back(millis(*captured - program.started()));
    if (i == 0) {
      startupLines_ = program.lines();
      startupExec_ = program.started();
    }
    // Changes have stopped by now; the pause lets start-up work die down before the memory is
    // read.
    std::this_thread::sleep_for(kSettle);
    pss.push_back(pssMb(program.pid()));
    rss.push_back(rssMb(program.pid()));
  }
  const double loopMs = reference_.medianLoopMs();
  const double trayPssMb = reference_.medianPssMb();
  FigureTable& table = rig_.table();
  table.add({"1 launch -> first copy in the history", first, "ms",
             "<= " + format(loopMs + 50) + " (minimal Qt event loop + 50)"});
  // Each sample is set against the one median: with a loop of 40 ms, a first copy at 80 ms gives
  // 40 ms over and a ratio of 2.
  std::vector<double> later, over;
  for (double ms : first) later.push_back(ms - loopMs);
  for (double ms : first) over.push_back(ms / loopMs);
  table.add({"  first copy - minimal Qt event loop", later, "ms", "<= 50"});
  table.add({"  first copy / minimal Qt event loop", over, "x", ""});
  table.add({"  launch -> \"Ravelstash is running\"", running, "ms", ""});
  table.add({"6 idle PSS, 2 s after start (one text entry)", pss, "MiB",
             "<= " + format(trayPssMb * 1.2) + " (1.2x minimal Qt)"});
  std::vector<double> ratio;
  for (double p : pss) ratio.push_back(p / trayPssMb);
  table.add({"  idle PSS / minimal Qt tray program's", ratio, "x", "<= 1.2"});
  const double trayRssMb = reference_.medianRssMb();
  std::vector<double> rssRatio;
  for (double r : rss) rssRatio.push_back(r / trayRssMb);
  table.add({"6 idle RSS, 2 s after start (one text entry)", rss, "MiB", ""});
  table.add({"  idle RSS / minimal Qt tray program's", rssRatio, "x", ""});
}

void StartupFigures::memory(LoggedProgram& program) {
  constexpr int kCopies = 50;
  progress("memory over 50 copies of distinct 2 MB PNGs");
  std::vector<std::vector<Offer>> copies;
  double held = 0;
  for (int i = 0; i < kCopies; ++i) {
    auto png = randomPng(836, 5000 + static_cast<unsigned>(i));
    // Sums the real encoded sizes, since the growth limit is a multiple of them; the size is read
    // before the pointer is moved away below.
    held += static_cast<double>(png->size()) / (1 << 20);
    copies.push_back({{"image/png", std::move(png)}});
  }
  memoryOf(program, "PNG", copies, held);
}

void StartupFigures::textMemory(LoggedProgram& program) {
  constexpr int kCopies = 50;
  constexpr std::size_t kSize = 1 << 20;
  progress("memory over 50 copies of distinct 1 MiB texts");
  std::vector<std::vector<Offer>> copies;
  for (int i = 0; i < kCopies; ++i) {
    // Words of ASCII, as most long copies are (logs, code, prose).
    std::string text = "text " + std::to_string(rig_.nextTextNumber()) + ":";
    // The numbers between the words differ from copy to copy: for i = 1 they run 1, 10, 73, 514,
    // 601. Unsigned arithmetic may wrap here without harm.
    for (unsigned word = static_cast<unsigned>(i); text.size() < kSize; word = word * 7 + 3) {
      text += " Lorem ipsum dolor sit amet " + std::to_string(word % 1000);
    }
    // The loop ends at or past kSize; cutting the excess makes each text exactly 1 MiB, so 50
    // copies hold 50 MiB.
    text.resize(kSize);
    copies.push_back({{"UTF8_STRING", std::make_shared<const std::string>(std::move(text))}});
  }
  memoryOf(program, "text", copies, kCopies * static_cast<double>(kSize) / (1 << 20));
}

void StartupFigures::memoryOf(LoggedProgram& program, const std::string& what,
                              const std::vector<std::vector<Offer>>& copies, double held) {
  const double before = pssMb(program.pid());
  int recorded = 0;
  for (const auto& offers : copies) {
    // Taken before the copy, so that the waits below cannot match a line logged for an earlier
    // one.
    const std::size_t from = program.lineCount();
    owner_.take(offers);
    if (program.waitFor(kCaptured, from, kCaptureWait)) ++recorded;
    // The thumbnail is awaited before the next copy replaces this one, but only when the program
    // logs it; otherwise each copy would sit out the full timeout.
    if (what == "PNG" && rig_.logsThumbnails()) {
      program.waitFor(kThumbnailReady, from, kCaptureWait);
    }
  }
  waitUntilIdle(program.pid());
  std::this_thread::sleep_for(kSettle);
  const double after = pssMb(program.pid());
  const double growth = after - before;
  const std::string count = std::to_string(copies.size());
  FigureTable& table = rig_.table();
  table.add({"2 PSS before the " + what + " copies", {before}, "MiB", ""});
  table.add(
      {"2 PSS after " + std::to_string(recorded) + " of " + count + " " + what + " copies recorded",
       {after},
       "MiB",
       ""});
  // For 50 MiB held the limit is 57.5 MiB. `held` covers all the copies offered, so read it beside
  // the recorded count in the row above.
  table.add({"2 PSS growth for " + format(held) + " MiB of " + what + " bytes held",
             {growth},
             "MiB",
             "<= " + format(held * 1.15)});
  table.add({"  growth / bytes held", {growth / held}, "x", "<= 1.15"});
}

void StartupFigures::printFirstLaunch() const {
  if (startupLines_.empty()) return;
  std::printf("\nThe first launch's log, in ms after exec:\n");
  for (const Line& line : startupLines_) {
    std::printf("  %8.1f  %s\n", millis(line.at - startupExec_), line.text.c_str());
    // The capture line is the last one printed; a launch that never captured prints its whole kept
    // log.
    if (line.text.find(kCaptured) != std::string::npos) break;
  }
}

}  // namespace ravelstash::bench
