// Hot paths of recording one copy (capture with hashing, classification of large images) and of
// finding entries by typing (folding an entry's text once, matching a filter on every key).
#include <benchmark/benchmark.h>

#include "capture/clipboard_item.h"
#include "capture/search_text.h"
#include "panel/history_panel_controller.h"
#include "platform/thumbnailer/linux_decoders.h"
#include "support/fake_pasteboard.h"
#include "support/image_fixtures.h"

namespace ravelstash {
namespace {

constexpr std::int64_t kBudget = 20 << 20;  // the default size limit

void captureOf20MiB(benchmark::State& state) {
  LinuxDecoders decoders;
  FakePasteboard pasteboard;
  pasteboard.setContents({{{"application/x-ravelstash-blob", std::string(kBudget, 'x')}}});
  for (auto _ : state) {
    auto item = ClipboardItem::capture(pasteboard, kBudget, decoders.all());
    benchmark::DoNotOptimize(item);
  }
  state.SetBytesProcessed(state.iterations() * kBudget);
}
BENCHMARK(captureOf20MiB)->Unit(benchmark::kMillisecond);

void contentHash(benchmark::State& state) {
  const auto size = static_cast<std::size_t>(state.range(0));
  const ClipboardItem::Representations representations = {
      {{"UTF8_STRING", Bytes(std::string(size, 'h'))}, {"text/html", Bytes(std::string(64, 'x'))}}};
  for (auto _ : state) benchmark::DoNotOptimize(ClipboardItem::hashOf(representations));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
}
BENCHMARK(contentHash)->Arg(1 << 10)->Arg(1 << 20)->Arg(20 << 20);

// Once per entry, off the UI thread: a MiB of mixed text folded for searching.
void foldOneMiB(benchmark::State& state) {
  std::string text;
  while (text.size() < search_text::kMaxSearchedBytes) text += "Café au lait, Straße 12. ";
  for (auto _ : state) benchmark::DoNotOptimize(search_text::fold(text));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(foldOneMiB)->Unit(benchmark::kMillisecond);

// Every key typed into the panel's filter: the rows listed from 50 captured entries of a MiB
// of text each, two of them pinned, for two words that match late in one entry. ASCII text is
// matched where it is; accented text through its folded copy, whose size is reported.
void filterFiftyEntriesOfOneMiB(benchmark::State& state, const std::string& filler) {
  LinuxDecoders decoders;
  FakePasteboard pasteboard;
  std::vector<ClipboardItem> entries;
  double copied = 0;
  for (int i = 0; i < 50; ++i) {
    std::string text;
    while (text.size() < search_text::kMaxSearchedBytes - 32) text += filler;
    text.resize(search_text::kMaxSearchedBytes - 32);
    text += " entry " + std::to_string(i) + " rechnung";
    pasteboard.setContents({{{"UTF8_STRING", text}}});
    entries.push_back(*ClipboardItem::capture(pasteboard, 20 << 20, decoders.all()));
    const auto& searched = entries.back().searchText();
    if (!searched.inPlace()) copied += static_cast<double>(searched.text().size());
  }
  const std::vector<Uuid> pins = {entries[3].id(), entries[7].id()};
  for (auto _ : state) {
    auto rows = HistoryPanelController::rowsFor(entries, pins, "Rechnung 49");
    if (rows.size() != 1) {
      state.SkipWithError("the filter should find one entry");
      break;
    }
    benchmark::DoNotOptimize(rows);
  }
  state.counters["search_copies_MiB"] = copied / (1 << 20);
}
BENCHMARK_CAPTURE(filterFiftyEntriesOfOneMiB, ascii, std::string("x"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(filterFiftyEntriesOfOneMiB, accented, std::string("Café au lait, Straße 12. "))
    ->Unit(benchmark::kMillisecond);

void detectKindOfImage(benchmark::State& state, const std::string& type,
                       std::vector<std::uint8_t> (*make)()) {
  const std::vector<std::uint8_t> encoded = make();
  LinuxDecoders decoders;
  const ClipboardItem::Representations representations = {
      {{type, Bytes(std::vector<std::uint8_t>(encoded))}}};
  for (auto _ : state) {
    auto kind = ClipboardItem::detectKind(representations, decoders.all());
    if (!std::holds_alternative<ClipboardItem::Kind::Image>(kind.value)) {
      state.SkipWithError("not classified as an image");
      break;
    }
    benchmark::DoNotOptimize(kind);
  }
  state.counters["encoded_MB"] = static_cast<double>(encoded.size()) / 1e6;
}

// An uncompressed RGB TIFF of about 20 MB.
constexpr int kTiffSide = 2582;

std::vector<std::uint8_t> jpeg6000x4000() { return fixtures::jpeg(6000, 4000); }
std::vector<std::uint8_t> png4000x3000() { return fixtures::png(4000, 3000); }
std::vector<std::uint8_t> tiff20MB() { return fixtures::tiff(kTiffSide, kTiffSide); }

BENCHMARK_CAPTURE(detectKindOfImage, jpeg_6000x4000, "image/jpeg", jpeg6000x4000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(detectKindOfImage, png_4000x3000, "image/png", png4000x3000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(detectKindOfImage, tiff_20MB, "image/tiff", tiff20MB)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace ravelstash
