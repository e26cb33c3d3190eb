#include "capture/clipboard_item.h"

// Only the few functions used are compiled in, instead of loading the whole library.
#define XXH_INLINE_ALL
#include <xxhash.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <random>
#include <set>

#include "capture/file_urls.h"
#include "capture/pasteboard_types.h"
#include "capture/search_text.h"
#include "capture/text_preview.h"
#include "platform/image_decoder.h"
#include "platform/pasteboard.h"
#include "platform/rich_text.h"
#include "platform/translate.h"
#include "platform/type_descriptions.h"

namespace ravelstash {
namespace {

namespace types = pasteboard_types;

// Never more pixels than a thumbnail of this size on its longer side, whatever the screen.
constexpr double kThumbnailMaxPixels = 480;
// Characters a text row can show; the full text stays in the representations.
constexpr std::int64_t kPreviewCharacters = 300;

// Hashes are compared only within one run, so each run picks its own seed: equal content is
// recognised, while hash values reveal nothing across runs.
std::uint64_t hashSeed() {
  // A local static is initialised once even when several threads arrive together, so hashes made
  // on different threads share one seed and can be compared.
  static const std::uint64_t seed = [] {
    std::random_device device;
    // Each draw gives 32 bits: the first fills the upper half of the seed, the second the lower.
    return (std::uint64_t{device()} << 32) | device();
  }();
  return seed;
}

// A streaming hash, seeded when made and freed with the object. Copying is off because two owners
// would free the same state.
struct HashState {
  HashState() : state(XXH3_createState()) { XXH3_64bits_reset_withSeed(state, hashSeed()); }
  ~HashState() { XXH3_freeState(state); }
  HashState(const HashState&) = delete;
  HashState& operator=(const HashState&) = delete;

  void add(std::uint64_t value) { XXH3_64bits_update(state, &value, sizeof value); }
  // Length first, so that neighbouring buffers cannot trade bytes and hash the same.
  void add(std::string_view bytes) {
    // "ab" then "c" feeds 2, ab, 1, c, while "a" then "bc" feeds 1, a, 2, bc. Without the lengths
    // both would feed abc.
    add(std::uint64_t{bytes.size()});
    XXH3_64bits_update(state, bytes.data(), bytes.size());
  }

  XXH3_state_t* state;
};

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  // The sizes are compared first because std::equal takes its length from `a` alone and would read
  // past a shorter `b`.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // The casts matter: std::tolower is undefined for negative values, which a plain char
           // above 0x7f can be.
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

bool isUtf8TextType(std::string_view type) {
  return std::find(types::kUtf8Text.begin(), types::kUtf8Text.end(), type) !=
             types::kUtf8Text.end() ||
         equalsIgnoringCase(type, types::kUtf8TextMime);
}

bool isCopyIdentityType(std::string_view type) {
  return std::find(types::kCopyIdentityTypes.begin(), types::kCopyIdentityTypes.end(), type) !=
         types::kCopyIdentityTypes.end();
}

// The first representation whose type is one of `wanted`, in the item's own order.
template <typename Predicate>
const Representation* firstWhere(const std::vector<Representation>& in, Predicate wanted) {
  const auto it =
      std::find_if(in.begin(), in.end(), [&](const Representation& r) { return wanted(r.type); });
  // Points into the vector, so it holds only while the vector lives and is not changed.
  return it == in.end() ? nullptr : &*it;
}

// The order of `wanted` has no say: with A and B wanted and an item that offers B before A, the
// result is B.
template <std::size_t N>
const Representation* firstOf(const std::array<std::string_view, N>& wanted,
                              const std::vector<Representation>& in) {
  return firstWhere(in, [&](std::string_view type) {
    return std::find(wanted.begin(), wanted.end(), type) != wanted.end();
  });
}

// Rich-text owners (LibreOffice) end their data with NUL bytes that are no part of it.
std::span<const std::uint8_t> withoutTrailingNuls(const Bytes& data) {
  // Only the view shrinks and nothing is copied, so the result must not outlive `data`. Data made
  // of NULs alone gives an empty span.
  auto bytes = data.span();
  while (!bytes.empty() && bytes.back() == 0) bytes = bytes.first(bytes.size() - 1);
  return bytes;
}

// The representation an item's text is read from as it is, when it has one.
const Representation* utf8TextRepresentation(const std::vector<Representation>& in) {
  const Representation* plain = firstWhere(in, isUtf8TextType);
  if (plain == nullptr) {
    plain = firstWhere(in, [](std::string_view type) { return type == types::kPlainText; });
  }
  if (plain == nullptr || !text_preview::isValidUtf8(plain->data.view())) return nullptr;
  return plain;
}

// Only the first file type in the item's order is read, be it a single URL or a list; when it
// yields nothing, the item counts as having no files.
std::vector<std::string> fileUrls(const std::vector<Representation>& in) {
  const Representation* found = firstWhere(in, [](std::string_view type) {
    return type == types::kFileUrl ||
           std::find(types::kFileUrlLists.begin(), types::kFileUrlLists.end(), type) !=
               types::kFileUrlLists.end();
  });
  if (found == nullptr) return {};
  const std::string_view text = found->data.view();
  if (found->type == types::kFileUrl) {
    if (!text_preview::isValidUtf8(text)) return {};
    if (auto url = file_urls::parseUrl(text)) return {std::move(*url)};
    return {};
  }
  std::vector<std::string> urls = file_urls::parseList(text);
  // An entry that is not UTF-8 drops out alone; the rest of the list stays, in order.
  std::erase_if(urls, [](const std::string& url) { return !text_preview::isValidUtf8(url); });
  return urls;
}

std::optional<std::string> text(const std::vector<Representation>& in, RichText& richText) {
  if (const Representation* plain = utf8TextRepresentation(in)) {
    return std::string(plain->data.view());
  }
  if (const Representation* rtf = firstOf(types::kRtf, in)) {
    if (auto decoded = richText.plainTextFromRtf(withoutTrailingNuls(rtf->data))) return decoded;
  }
  if (const Representation* html = firstOf(types::kHtml, in)) {
    if (auto decoded = richText.plainTextFromHtml(withoutTrailingNuls(html->data))) {
      return decoded;
    }
  }
  return std::nullopt;
}

// A file's line in a list of paths: its path, unless that cannot stand on a line as text (not
// UTF-8, or holding a line break or other control character); then its URL, which names the
// same file in plain characters.
std::string fileLine(const std::string& url) {
  // substr stops at the end of a shorter string, so a URL under five characters is simply unequal.
  // URLs of other schemes are returned unchanged.
  if (!equalsIgnoringCase(std::string_view(url).substr(0, 5), "file:")) return url;
  std::string path = file_urls::path(url);
  // Catches control characters only: a path holding a line break (0x0a) fails and its URL is used,
  // while a space (0x20) passes. Bytes from 0x80 up pass too and are left to the UTF-8 check
  // below.
  const bool printable = std::none_of(path.begin(), path.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f;
  });
  return printable && text_preview::isValidUtf8(path) ? path : url;
}

}  // namespace

std::span<const std::string_view> ClipboardItem::imageTypes() { return types::kImageTypes; }

std::optional<ClipboardItem> ClipboardItem::capture(PasteboardContent& from, std::int64_t maxBytes,
                                                    const ContentDecoders& decoders,
                                                    ImageDecoding decoding) {
  const auto items = from.pasteboardItems();
  if (items.empty()) return std::nullopt;

  std::int64_t total = 0;
  Representations kept;
  for (const auto& item : items) {
    std::vector<Representation> list;
    std::set<std::string> seen;
    bool budgetSpent = false;
    for (const std::string& type : item->types()) {
      if (total >= maxBytes) {
        budgetSpent = true;
        break;
      }
      if (!seen.insert(type).second) continue;
      std::optional<Bytes> data = item->dataForType(type, maxBytes - total);
      if (!data) continue;
      const auto length = static_cast<std::int64_t>(data->size());
      // Too large for what is left; a later, smaller representation may still fit.
      if (length > maxBytes - total) continue;
      // Owners offer one text under several types (UTF8_STRING, text/plain, TEXT...): equal
      // bytes are kept once and shared, so that an entry costs its bytes, not a copy a type.
      const auto same = std::find_if(list.begin(), list.end(),
                                     [&](const Representation& r) { return r.data == *data; });
      list.push_back({type, same != list.end() ? same->data : std::move(*data)});
      total += length;
    }
    // What an item gave before the budget ran out is kept: it is within the budget.
    if (!list.empty()) kept.push_back(std::move(list));
    if (budgetSpent) break;
  }
  if (kept.empty()) return std::nullopt;

  Kind kind = decoding == ImageDecoding::now || !mayBeImage(kept)
                  ? detectKind(kept, decoders)
                  : pendingImageKind(kept, decoders);
  return make(std::move(kept), total, std::move(kind), std::chrono::system_clock::now(),
              decoders.richText);
}

std::optional<ClipboardItem> ClipboardItem::restore(Representations representations,
                                                    std::chrono::system_clock::time_point date,
                                                    const ContentDecoders& decoders) {
  // Empty lists are dropped first because `make` expects none, and the hash counts every list it
  // is given.
  std::erase_if(representations, [](const auto& list) { return list.empty(); });
  if (representations.empty()) return std::nullopt;
  std::int64_t total = 0;
  for (const auto& list : representations) {
    for (const Representation& representation : list) {
      total += static_cast<std::int64_t>(representation.data.size());
    }
  }
  Kind kind = detectKind(representations, decoders);
  return make(std::move(representations), total, std::move(kind), date, decoders.richText);
}

ClipboardItem ClipboardItem::make(Representations representations, std::int64_t byteCount,
                                  Kind kind, std::chrono::system_clock::time_point date,
                                  RichText& richText) {
  auto fields = std::make_shared<Fields>();
  // Hashed before the representations are moved into the fields below; afterwards the parameter no
  // longer holds them.
  fields->contentHash = hashOf(representations);
  fields->kind = std::move(kind);
  fields->id = Uuid::random();
  fields->date = date;
  fields->byteCount = byteCount;
  fields->representations = std::move(representations);
  // `item` sees the fields as const, while `fields` can still write them. The search text needs a
  // finished item to read from, so it is filled in through `fields` before the item leaves this
  // function.
  ClipboardItem item(fields);
  // Once, here off the main thread: typing in the panel only compares it.
  fields->searchText = item.searchTextOf(richText);
  return item;
}

bool ClipboardItem::hasPlainText() const {
  return std::holds_alternative<Kind::Text>(kind().value) ||
         std::holds_alternative<Kind::Files>(kind().value);
}

std::optional<std::string> ClipboardItem::plainText(RichText& richText) const {
  if (const auto* files = std::get_if<Kind::Files>(&kind().value)) {
    std::string lines;
    for (const std::string& url : files->urls) {
      // The break goes between the paths, with none after the last.
      if (!lines.empty()) lines += '\n';
      lines += fileLine(url);
    }
    return lines;
  }
  if (!std::holds_alternative<Kind::Text>(kind().value)) return std::nullopt;
  // The same choice as the preview's: the first pasteboard item that gives a text.
  for (const auto& list : representations()) {
    if (auto found = text(list, richText)) return found;
  }
  return std::nullopt;
}

bool ClipboardItem::awaitsDecoding() const {
  const auto* image = std::get_if<Kind::Image>(&kind().value);
  // The null thumbnail is the mark `pendingImageKind` leaves. `downsample` sets a thumbnail
  // whenever it succeeds, so a decoded image no longer waits.
  return image != nullptr && !image->thumbnail;
}

search_text::Searchable ClipboardItem::searchTextOf(RichText& richText) const {
  // Text is found by its text, files by their paths (names included), other content by the
  // words its row shows.
  if (std::holds_alternative<Kind::Text>(kind().value)) {
    // The same choice as plainText's, sharing the bytes where they are the text.
    for (const auto& list : representations()) {
      if (const Representation* plain = utf8TextRepresentation(list)) {
        return search_text::Searchable(plain->data);
      }
      if (auto found = text(list, richText)) return search_text::Searchable(std::move(*found));
    }
    return {};
  }
  if (auto lines = plainText(richText)) return search_text::Searchable(std::move(*lines));
  if (const auto* other = std::get_if<Kind::Other>(&kind().value)) {
    return search_text::Searchable(other->description);
  }
  return imageSearchText(kind());
}

std::string ClipboardItem::imageTitle() { return translate("ClipboardItem", "Image"); }

search_text::Searchable ClipboardItem::imageSearchText(const Kind& kind) {
  // The row's words: "Image", and its pixel size once decoded ("800 × 600 px").
  std::string words = imageTitle();
  if (const auto* image = std::get_if<Kind::Image>(&kind.value);
      image && image->pixelSize.width > 0 && image->pixelSize.height > 0) {
    words += " " + std::to_string(static_cast<std::int64_t>(image->pixelSize.width)) + " \u00d7 " +
             std::to_string(static_cast<std::int64_t>(image->pixelSize.height)) + " px";
  }
  return search_text::Searchable(std::move(words));
}

ClipboardItem ClipboardItem::withKind(Kind kind) const {
  // Works on a copy of the fields, as other copies of this item may share the old ones. They keep
  // their kind, and the new item takes over the id, date, bytes and hash.
  auto fields = std::make_shared<Fields>(*fields_);
  fields->kind = std::move(kind);
  // An image decoded later is found by its size from then on.
  if (std::holds_alternative<Kind::Image>(fields->kind.value)) {
    fields->searchText = imageSearchText(fields->kind);
  }
  return ClipboardItem(std::move(fields));
}

// Goes by the offered types alone. The bytes may still turn out not to decode, in which case
// `detectKind` moves on to the text and the description.
bool ClipboardItem::mayBeImage(const Representations& of) {
  return std::any_of(of.begin(), of.end(), [](const auto& list) {
    return std::any_of(imageTypes().begin(), imageTypes().end(),
                       [&](std::string_view type) { return data(type, list).has_value(); });
  });
}

// Files decide before images, and they need no decoding: only what would reach the image stage
// waits for it.
ClipboardItem::Kind ClipboardItem::pendingImageKind(const Representations& of,
                                                    const ContentDecoders& decoders) {
  // `filesKind` signals "no files" with an empty `Other`, so the test is on the alternative it
  // holds.
  Kind files = filesKind(of, decoders);
  if (std::holds_alternative<Kind::Files>(files.value)) return files;
  return {Kind::Image{nullptr, PixelSize{}}};
}

std::optional<Bytes> ClipboardItem::data(std::string_view ofType,
                                         const std::vector<Representation>& in) {
  const Representation* found =
      firstWhere(in, [&](std::string_view type) { return type == ofType; });
  if (found == nullptr) return std::nullopt;
  return found->data;
}

std::int64_t ClipboardItem::hashOf(const Representations& representations) {
  HashState hasher;
  // The counts keep the grouping in the hash: two items with one representation each start with 2,
  // then 1, while one item with both starts with 1, then 2. Order counts too, so the same types in
  // another order are different content.
  hasher.add(std::uint64_t{representations.size()});
  for (const auto& list : representations) {
    // Identity types are left out of the count as well as the bytes, so two copies that differ
    // only in those hash the same. The stored representations still hold them.
    const auto isContent = [](const Representation& r) { return !isCopyIdentityType(r.type); };
    hasher.add(static_cast<std::uint64_t>(std::count_if(list.begin(), list.end(), isContent)));
    for (const auto& representation : list) {
      if (!isContent(representation)) continue;
      hasher.add(representation.type);
      hasher.add(representation.data.view());
    }
  }
  // The cast keeps all 64 bits, so about half of the hashes are negative; they serve for
  // comparing, not for ordering.
  return static_cast<std::int64_t>(XXH3_64bits_digest(hasher.state));
}

ClipboardItem::Kind ClipboardItem::filesKind(const Representations& of,
                                             const ContentDecoders& decoders) {
  std::vector<std::string> urls;
  for (const auto& list : of) {
    // The files of all items are gathered into one entry, in clipboard order.
    for (auto& url : fileUrls(list)) urls.push_back(std::move(url));
  }
  if (urls.empty()) return {Kind::Other{}};
  // Has to come before the next line, which moves `urls` away.
  ThemeIcon icon = decoders.types.iconForFile(file_urls::path(urls.front()));
  return {Kind::Files{std::move(urls), std::move(icon)}};
}

// The first stage that gives a result wins: a copied file that also offers a picture becomes a
// files entry, and a picture that also offers text becomes an image.
ClipboardItem::Kind ClipboardItem::detectKind(const Representations& of,
                                              const ContentDecoders& decoders) {
  if (Kind files = filesKind(of, decoders); std::holds_alternative<Kind::Files>(files.value)) {
    return files;
  }

  for (const auto& list : of) {
    for (const std::string_view type : imageTypes()) {
      const auto bytes = data(type, list);
      if (!bytes) continue;
      // A type whose bytes do not decode is passed over, so another image type, or the next item,
      // can still supply the picture.
      if (auto image = downsample(*bytes, decoders.displayScale, decoders.images)) {
        return {std::move(*image)};
      }
    }
  }

  for (const auto& list : of) {
    if (auto found = text(list, decoders.richText)) {
      // The preview is cut, the count is not: a text of 1000 characters shows at most 300 and
      // still reports 1000.
      return {Kind::Text{text_preview::preview(*found, kPreviewCharacters),
                         text_preview::characterCount(*found)}};
    }
  }

  // Guards the two front() calls below. `capture` and `restore` pass no empty lists, but this
  // function is public and may be given some.
  if (of.empty() || of.front().empty()) {
    return {Kind::Other{translate("ClipboardItem", "Unknown content")}};
  }
  const std::string& type = of.front().front().type;
  // A type without a description shows its raw identifier instead.
  return {Kind::Other{decoders.types.description(type).value_or(type)}};
}

std::optional<ClipboardItem::Kind::Image> ClipboardItem::downsample(const Bytes& data, double scale,
                                                                    ImageDecoder& decoder) {
  // Written as a negation so that NaN also becomes 1; `scale < 1` would let it through.
  if (!(scale >= 1)) scale = 1;
  const auto pixels = [&](double points) {
    // At scale 2 the box of 120 by 54 points becomes 240 by 108 pixels; at 1.25 the height of 67.5
    // rounds up to 68. At scale 5 the width would be 600 and is held at 480.
    return static_cast<int>(std::min(kThumbnailMaxPixels, std::ceil(points * scale)));
  };
  auto decoded =
      decoder.thumbnail(data.span(), pixels(kThumbnailBoxWidth), pixels(kThumbnailBoxHeight));
  if (!decoded) return std::nullopt;
  // Drawn at the screen's density.
  decoded->image.pointWidth = decoded->image.pixelWidth / scale;
  // Dividing by the same scale turns pixels back into points: 240 pixels at scale 2 are drawn 120
  // points wide.
  decoded->image.pointHeight = decoded->image.pixelHeight / scale;
  // The size recorded is that of the full image, not of the thumbnail, because the search text
  // quotes it.
  return Kind::Image{std::make_shared<const Image>(std::move(decoded->image)), decoded->fullSize};
}

}  // namespace ravelstash
