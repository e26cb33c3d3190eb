// The real read path on a private Xvfb: one capture of what another process copied, from the
// change notification to the classified item, through ClipboardItem::capture.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>

#include "capture/clipboard_item.h"
#include "platform/log.h"
#include "platform/thumbnailer/linux_decoders.h"
#include "platform/x11/x11_pasteboard.h"
#include "x11/child_process.h"
#include "x11/xvfb_server.h"

namespace ravelstash {
namespace {

using testing::ChildProcess;
using Clock = std::chrono::steady_clock;

constexpr std::int64_t kBudget = 20 << 20;  // the default size limit
// How long an owner may take to start and take the clipboard on a loaded machine.
constexpr auto kStartTimeout = std::chrono::seconds(30);

// The pasteboard's lines (abandoned reads) on stderr, next to the figures they explain.
class StderrLog : public Log {
 public:
  void write(LogLevel, std::string_view category, std::string_view message) override {
    std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(category.size()), category.data(),
                 static_cast<int>(message.size()), message.data());
  }
};

// One X server, pasteboard and set of decoders for the whole run, torn down at exit.
struct Session {
  Session() : pasteboard(open()) {
    setLogChannel(&log);
    char pattern[] = "/tmp/rs_x11_bench.XXXXXX";
    directory = mkdtemp(pattern);
  }
  ~Session() {
    setLogChannel(nullptr);
    std::filesystem::remove_all(directory);
  }

  std::unique_ptr<X11Pasteboard> open() {
    setenv("DISPLAY", server.display().c_str(), 1);
    return X11Pasteboard::open(server.display());
  }

  // Waits until the clipboard changes from `from`; false when it does not in time.
  bool waitForChange(std::int64_t from) {
    const auto deadline = Clock::now() + kStartTimeout;
    while (pasteboard->changeCount() == from) {
      if (Clock::now() >= deadline) return false;
      pollfd descriptor{pasteboard->fileDescriptor(), POLLIN, 0};
      poll(&descriptor, 1, 20);
    }
    return true;
  }

  StderrLog log;
  testing::XvfbServer server;
  std::unique_ptr<X11Pasteboard> pasteboard;
  LinuxDecoders linuxDecoders;
  ContentDecoders decoders = linuxDecoders.all();
  std::string directory;
};

Session& session() {
  static Session instance;
  return instance;
}

std::string fileOf(std::size_t size) {
  const std::string path = session().directory + "/copy-" + std::to_string(size);
  if (!std::filesystem::exists(path)) {
    std::mt19937 generator(static_cast<unsigned>(size));
    std::string bytes(size, '\0');
    // Printable, so that the small copy is classified as text, as a copied sentence is.
    for (char& c : bytes) c = static_cast<char>('a' + generator() % 26);
    std::ofstream(path, std::ios::binary) << bytes;
  }
  return path;
}

// Each iteration captures a new copy made by xclip (started outside the timed part).
void captureFromXclip(benchmark::State& state, const std::string& type) {
  Session& s = session();
  const auto size = static_cast<std::size_t>(state.range(0));
  const std::string path = fileOf(size);
  for (auto _ : state) {
    state.PauseTiming();
    const std::int64_t before = s.pasteboard->changeCount();
    ChildProcess xclip({"xclip", "-quiet", "-selection", "clipboard", "-t", type, "-i", path},
                       true);
    if (!s.waitForChange(before)) {
      state.SkipWithError("xclip did not take the clipboard");
      break;
    }
    state.ResumeTiming();
    auto item = ClipboardItem::capture(*s.pasteboard, kBudget, s.decoders);
    state.PauseTiming();
    if (!item || item->byteCount() != static_cast<std::int64_t>(size)) {
      state.SkipWithError("the copy was not captured whole");
      break;
    }
    xclip.stop();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
}
BENCHMARK_CAPTURE(captureFromXclip, text, std::string("UTF8_STRING"))
    ->Arg(1 << 10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(captureFromXclip, binary, std::string("application/octet-stream"))
    ->Arg(20 << 20)
    ->Unit(benchmark::kMillisecond);

// A Qt program owning the clipboard with its image, for as long as the object lives.
std::unique_ptr<ChildProcess> copyQtImage(bool photo) {
  Session& s = session();
  const std::int64_t before = s.pasteboard->changeCount();
  std::vector<std::string> argv = {RS_QT_IMAGE_OWNER_PATH};
  if (photo) argv.push_back("--photo");
  auto owner = std::make_unique<ChildProcess>(argv, true);
  if (!owner->waitForLine("ready", kStartTimeout) || !s.waitForChange(before)) return nullptr;
  return owner;
}

// How long the program blocks capturing one image copied from Qt, which offers the image in
// every format it can write and encodes each one when asked. Every iteration is a new copy: an
// owner left encoding what an earlier capture gave up on would answer late.
void captureOfQtImage(benchmark::State& state, bool photo) {
  Session& s = session();
  for (auto _ : state) {
    state.PauseTiming();
    auto owner = copyQtImage(photo);
    if (!owner) {
      state.SkipWithError("the Qt owner did not start");
      break;
    }
    state.ResumeTiming();
    auto item = ClipboardItem::capture(*s.pasteboard, kBudget, s.decoders);
    state.PauseTiming();
    state.counters["offered_types"] = static_cast<double>(s.pasteboard->types().size());
    state.counters["kept_types"] =
        item ? static_cast<double>(item->representations().front().size()) : 0.0;
    state.counters["kept_MB"] = item ? static_cast<double>(item->byteCount()) / 1e6 : 0.0;
    owner.reset();
    state.ResumeTiming();
  }
}
BENCHMARK_CAPTURE(captureOfQtImage, smooth, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(captureOfQtImage, photo, true)->Unit(benchmark::kMillisecond)->Iterations(3);

// What each of Qt's image types costs on its own, each read from a fresh copy: milliseconds to
// read it, and its size (0 MB: refused, over the budget, or not answered in time).
void readEachQtImageType(benchmark::State& state, bool photo) {
  Session& s = session();
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::string> types;
    if (auto owner = copyQtImage(photo)) types = s.pasteboard->types();
    for (const std::string& type : types) {
      auto owner = copyQtImage(photo);
      const auto items = s.pasteboard->pasteboardItems();
      if (!owner || items.empty()) continue;
      const auto start = Clock::now();
      const auto data = items.front()->dataForType(type, kBudget);
      const std::chrono::duration<double, std::milli> took = Clock::now() - start;
      state.counters[type + " ms"] = took.count();
      state.counters[type + " MB"] = data ? static_cast<double>(data->size()) / 1e6 : 0.0;
    }
    state.ResumeTiming();
  }
}
BENCHMARK_CAPTURE(readEachQtImageType, smooth, false)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(readEachQtImageType, photo, true)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace ravelstash
