/*
 * Times copies from the moment the owner takes the clipboard to the line the program logs for
 * them. Each round pauses at random, notes the log position, takes the clipboard and waits for a
 * new line from that position. For images, the bare requestor then reads the same bytes from the
 * same owner, which gives a reference for the program's own time.
 */
#include "capture_figures.h"

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "program/process_readings.h"
#include "program/random_png.h"

namespace ravelstash::bench {

void CaptureFigures::pauseAtRandom() {
  // Gives 0 to 999 ms; the generator has a fixed seed, so each run of the benchmark draws the same
  // sequence of pauses.
  std::this_thread::sleep_for(std::chrono::milliseconds(random_() % 1000));
}

void CaptureFigures::copyText(LoggedProgram& program) {
  progress("copy 1 KiB text -> history");
  std::vector<double> took;
  for (int i = 0; i <= rig_.runs(); ++i) {
    std::string text = "copy " + std::to_string(rig_.nextTextNumber()) + " ";
    // The number at the front keeps each text different, while the padding holds the size at
    // exactly 1024 bytes.
    text.resize(1024, 'x');
    pauseAtRandom();
    // Noted before the copy, so a line logged at once is still found.
    const std::size_t from = program.lineCount();
    const auto taken =
        owner_.take({{"UTF8_STRING", std::make_shared<const std::string>(std::move(text))}});
    const auto captured = program.waitFor(kCaptured, from, kCaptureWait);
    // The first copy of a run warms up what a fresh program loads on first use.
    if (captured && i > 0) took.push_back(millis(*captured - taken));
  }
  rig_.table().add({"3 copy 1 KiB text -> in the history", took, "ms", "<= 10"});
}

void CaptureFigures::largeImage(LoggedProgram& program) {
  progress("20 MB PNG -> history and thumbnail, and the bare X transfer of it");
  std::vector<double> entry, thumbnail, bare, ratio;
  std::size_t bytes = 0;
  for (int i = 0; i < rig_.runs(); ++i) {
    // Under the default 20 MB limit on a format, which would leave a larger one out.
    const auto png = randomPng(2560, 1000 + static_cast<unsigned>(i));
    bytes = png->size();
    pauseAtRandom();
    const std::size_t from = program.lineCount();
    const auto taken = owner_.take({{"image/png", png}});
    const auto captured = program.waitFor(kCaptured, from, kCaptureWait);
    if (!captured) {
      progress("the 20 MB PNG was not captured");
      continue;
    }
    entry.push_back(millis(*captured - taken));
    if (rig_.logsThumbnails()) {
      if (const auto ready = program.waitFor(kThumbnailReady, from, kCaptureWait))
        thumbnail.push_back(millis(*ready - taken));
    }
    // The same bytes from the same owner, once the program is done with them.
    waitUntilIdle(program.pid());
    const auto start = Clock::now();
    const auto read = requestor_.read("image/png");
    // A refused, stalled or short read adds neither a time nor a ratio.
    if (read && read->size() == png->size()) {
      bare.push_back(millis(Clock::now() - start));
      // Both last elements belong to this round, since an uncaptured image has already skipped it:
      // 120 ms against 100 ms gives 1.2.
      ratio.push_back(entry.back() / bare.back());
    }
  }
  const std::string size = format(static_cast<double>(bytes) / 1e6) + " MB";
  FigureTable& table = rig_.table();
  table.add({"4 copy 20 MB PNG (" + size + ") -> entry in the history", entry, "ms",
             "<= 1.2x bare transfer"});
  table.add({"4 copy 20 MB PNG -> thumbnail ready", thumbnail, "ms",
             rig_.logsThumbnails() ? "" : "(the binary does not log it)"});
  table.add(
      {"4 bare X transfer of the same PNG (INCR, 256 KiB chunks)", bare, "ms", "(reference)"});
  table.add({"  entry / bare transfer", ratio, "x", "<= 1.2"});
}

}  // namespace ravelstash::bench
