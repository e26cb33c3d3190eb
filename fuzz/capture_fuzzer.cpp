// A clipboard owner that offers anything: the fuzzer's bytes choose the items, their types (known
// ones and odd ones), which types give no data, the data itself and the size budget. Capture
// keeps within the budget, and classification copes with every combination.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "capture/clipboard_item.h"
#include "capture/plain_text.h"
#include "capture/text_preview.h"
#include "platform/thumbnailer/linux_decoders.h"
#include "support/fake_pasteboard.h"

namespace {

using ravelstash::ClipboardItem;
using ravelstash::FakePasteboard;

// The types capture looks for, and a few it only describes.
constexpr std::array<std::string_view, 24> kTypes = {"public.utf8-plain-text",
                                                     "UTF8_STRING",
                                                     "text/plain;charset=utf-8",
                                                     "TEXT/PLAIN;CHARSET=UTF-8",
                                                     "text/plain",
                                                     "public.rtf",
                                                     "text/rtf",
                                                     "application/rtf",
                                                     "public.html",
                                                     "text/html",
                                                     "public.file-url",
                                                     "text/uri-list",
                                                     "x-special/gnome-copied-files",
                                                     "public.png",
                                                     "image/png",
                                                     "image/tiff",
                                                     "image/jpeg",
                                                     "image/gif",
                                                     "image/heic",
                                                     "application/pdf",
                                                     "x-kde-passwordManagerHint",
                                                     "TARGETS",
                                                     "application/x-qt-image",
                                                     "text/x-moz-url"};

std::string type(FuzzedDataProvider& in) {
  if (in.ConsumeBool())
    return std::string(kTypes[in.ConsumeIntegralInRange<std::size_t>(0, kTypes.size() - 1)]);
  return in.ConsumeRandomLengthString(64);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static ravelstash::LinuxDecoders decoders;
  FuzzedDataProvider in(data, size);

  const std::int64_t maxBytes = in.ConsumeIntegralInRange<std::int64_t>(0, 1 << 16);
  std::vector<FakePasteboard::Item> items(in.ConsumeIntegralInRange<std::size_t>(0, 4));
  for (auto& item : items) {
    item.resize(in.ConsumeIntegralInRange<std::size_t>(0, 8));
    for (auto& offer : item) {
      offer.type = type(in);
      if (in.ConsumeIntegralInRange<int>(0, 7) != 0)
        offer.data = in.ConsumeRandomLengthString(4096);
    }
  }
  // The last offer gets what is left, so that images and documents can be whole.
  if (!items.empty() && !items.back().empty())
    items.back().back().data = in.ConsumeRemainingBytesAsString();

  FakePasteboard pasteboard;
  pasteboard.setContents(items);
  const auto captured = ClipboardItem::capture(pasteboard, maxBytes, decoders.all());
  if (!captured) return 0;

  std::int64_t total = 0;
  for (const auto& list : captured->representations()) {
    if (list.empty()) std::abort();
    std::set<std::string> seen;
    for (const auto& representation : list) {
      if (!seen.insert(representation.type).second) std::abort();
      total += static_cast<std::int64_t>(representation.data.size());
    }
  }
  if (total != captured->byteCount() || total > maxBytes) std::abort();
  if (ClipboardItem::hashOf(captured->representations()) != captured->contentHash()) std::abort();

  // Classification alone, over what capture kept.
  const auto kind = ClipboardItem::detectKind(captured->representations(), decoders.all());
  if (kind.value.index() != captured->kind().value.index()) std::abort();

  // What the rows will draw: UTF-8 text of bounded length, thumbnails of the promised size.
  namespace tp = ravelstash::text_preview;
  using Kind = ClipboardItem::Kind;
  if (const auto* text = std::get_if<Kind::Text>(&kind.value)) {
    if (!tp::isValidUtf8(text->preview) || tp::characterCount(text->preview) > 300) std::abort();
    if (text->characterCount < 0) std::abort();
  } else if (const auto* files = std::get_if<Kind::Files>(&kind.value)) {
    for (const std::string& url : files->urls) {
      if (!tp::isValidUtf8(url)) std::abort();
    }
    if (files->icon.names.empty()) std::abort();
  } else if (const auto* image = std::get_if<Kind::Image>(&kind.value)) {
    if (!image->thumbnail || image->thumbnail->pixelWidth > 480 ||
        image->thumbnail->pixelHeight > 480) {
      std::abort();
    }
  }

  // What pasting as plain text writes: UTF-8 text exactly for the kinds that promise one, first
  // under the UTF-8 types.
  const auto plain = captured->plainText(decoders.richText);
  if (plain.has_value() != captured->hasPlainText()) std::abort();
  if (plain) {
    if (!tp::isValidUtf8(*plain)) std::abort();
    const auto offer = ravelstash::plain_text::representations(*plain);
    if (offer.size() < 3 || offer.front().data.view() != *plain) std::abort();
  }
  return 0;
}
