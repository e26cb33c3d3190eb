// ClipboardItem: one immutable snapshot of the clipboard, with its classification and hash.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "capture/search_text.h"
#include "capture/uuid.h"
#include "platform/bytes.h"
#include "platform/content_decoders.h"
#include "platform/image.h"
#include "platform/representation.h"
#include "platform/type_descriptions.h"

namespace ravelstash {

class PasteboardContent;

class ClipboardItem {
 public:
  struct Kind {
    struct Text {
      std::string preview;          // at most 300 characters of the trimmed text
      std::int64_t characterCount;  // of the whole untrimmed text
    };
    struct Image {
      std::shared_ptr<const ravelstash::Image> thumbnail;
      PixelSize pixelSize;  // of the full image as stored; 0 by 0 when unknown
    };
    struct Files {
      std::vector<std::string> urls;
      ThemeIcon icon;  // of the first file
    };
    struct Other {
      std::string description;
    };
    std::variant<Text, Image, Files, Other> value;
  };

  using Representations = std::vector<std::vector<Representation>>;

  // The box, in points, that a row fits an image's thumbnail into. Thumbnails are made to fill
  // it at the screen's density and are kept no larger: an entry costs little beyond its bytes.
  static constexpr double kThumbnailBoxWidth = 120;
  static constexpr double kThumbnailBoxHeight = 54;

  // The type identifiers tried as images, in order.
  static std::span<const std::string_view> imageTypes();

  // What an image's row says it is, in the user's language; typing it finds images.
  static std::string imageTitle();

  // Whether a capture decodes images itself or leaves that to `detectKind` afterwards.
  enum class ImageDecoding { now, later };

  // Snapshots the clipboard within a budget of `maxBytes`; absent when nothing was kept. With
  // images decoded later, content that may be an image gets an image kind without thumbnail
  // until then (see `awaitsDecoding`).
  static std::optional<ClipboardItem> capture(PasteboardContent& from, std::int64_t maxBytes,
                                              const ContentDecoders& decoders,
                                              ImageDecoding decoding = ImageDecoding::now);

  // An entry kept from an earlier run: `representations` as they were stored, classified,
  // hashed and made searchable as a capture of them is (images decoded now), with a new id and
  // the date it was first captured. Absent when it holds no representation.
  static std::optional<ClipboardItem> restore(Representations representations,
                                              std::chrono::system_clock::time_point date,
                                              const ContentDecoders& decoders);

  // The content hash of representations: equal sequences hash equal within one run.
  static std::int64_t hashOf(const Representations& representations);

  // The classification and preview of representations; used by `capture`.
  static Kind detectKind(const Representations& of, const ContentDecoders& decoders);

  // Whether the entry has a plain text: text and files entries do, images and other content
  // do not. Decides from the kind alone, without reading the content.
  bool hasPlainText() const;
  // The entry's plain text: the text its preview was made from (read with `richText` when only
  // rich text was offered), or the paths of its files, one per line. Absent for entries
  // without one.
  std::optional<std::string> plainText(RichText& richText) const;

  // An image kind whose thumbnail is still to be made: the row shows a placeholder.
  bool awaitsDecoding() const;
  // The same entry (id, date, bytes, hash) with another classification.
  ClipboardItem withKind(Kind kind) const;

  const Uuid& id() const { return fields_->id; }
  std::chrono::system_clock::time_point date() const { return fields_->date; }
  const Representations& representations() const { return fields_->representations; }
  const Kind& kind() const { return fields_->kind; }
  std::int64_t byteCount() const { return fields_->byteCount; }
  std::int64_t contentHash() const { return fields_->contentHash; }
  // What typing in the panel finds the entry by: made once, when it is captured; a text entry's
  // own bytes where they need no folded copy.
  const search_text::Searchable& searchText() const { return fields_->searchText; }

 private:
  struct Fields {
    Uuid id;
    std::chrono::system_clock::time_point date;
    Representations representations;
    Kind kind;
    std::int64_t byteCount = 0;
    std::int64_t contentHash = 0;
    search_text::Searchable searchText;
  };

  explicit ClipboardItem(std::shared_ptr<const Fields> fields) : fields_(std::move(fields)) {}

  // A new entry of `representations`, none of them empty, that hold `byteCount` bytes.
  static ClipboardItem make(Representations representations, std::int64_t byteCount, Kind kind,
                            std::chrono::system_clock::time_point date, RichText& richText);

  search_text::Searchable searchTextOf(RichText& richText) const;
  static search_text::Searchable imageSearchText(const Kind& kind);

  static std::optional<Bytes> data(std::string_view ofType, const std::vector<Representation>& in);
  static bool mayBeImage(const Representations& of);
  static Kind pendingImageKind(const Representations& of, const ContentDecoders& decoders);
  // Files when there are file URLs; an empty `other` otherwise.
  static Kind filesKind(const Representations& of, const ContentDecoders& decoders);
  static std::optional<Kind::Image> downsample(const Bytes& data, double scale,
                                               ImageDecoder& decoder);

  // Never modified after capture, so copies share it: copying an item copies a pointer.
  std::shared_ptr<const Fields> fields_;
};

}  // namespace ravelstash
