#include "platform/thumbnailer/vips_image_decoder.h"

#include <vips/vips.h>

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "platform/content/glib_ptr.h"

namespace ravelstash {
namespace {

using VipsImagePtr = GObjectPtr<VipsImage>;

// More than any camera takes (200 megapixels is 2^27.6), yet few enough that a streamed decode
// ends in about two seconds; a header claiming more is a decompression bomb, never decoded.
constexpr std::int64_t kMaxPixelCount = std::int64_t{1} << 28;

// The loaders of the image types the clipboard classifies. libvips also carries loaders for
// SVG, PDF, ImageMagick and more, which parse far more than a copied image needs and must never
// see bytes from another application.
constexpr std::array<std::string_view, 5> kAllowedLoaders = {
    "pngload_buffer", "tiffload_buffer", "jpegload_buffer", "gifload_buffer", "heifload_buffer"};

void discardLogMessage(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

bool startVips() {
  static const bool started = [] {
    // Decoder complaints about malformed images are expected here and say nothing useful on
    // stderr; failures are reported as absent thumbnails.
    g_log_set_handler("VIPS",
                      static_cast<GLogLevelFlags>(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE |
                                                  G_LOG_LEVEL_INFO | G_LOG_LEVEL_DEBUG),
                      discardLogMessage, nullptr);
    if (VIPS_INIT("ravelstash") != 0) {
      vips_error_clear();
      return false;
    }
    // Every image is decoded once; cached operations would only keep clipboard pixels alive.
    vips_cache_set_max(0);
    // One worker halves the peak memory of a large thumbnail at about the same speed.
    vips_concurrency_set(1);
    return true;
  }();
  return started;
}

// libvips collects error texts in a process-wide buffer; a failed image must not leave them.
std::nullopt_t failed() {
  vips_error_clear();
  return std::nullopt;
}

bool hasAllowedLoader(std::span<const std::uint8_t> data) {
  const char* typeName = vips_foreign_find_load_buffer(data.data(), data.size());
  if (typeName == nullptr) return false;
  // The type name differs between builds (libpng or spng, nsgif or giflib); the nickname not.
  const GType type = g_type_from_name(typeName);
  const char* nickname = type != 0 ? vips_nickname_find(type) : nullptr;
  return nickname != nullptr && std::find(kAllowedLoaders.begin(), kAllowedLoaders.end(),
                                          nickname) != kAllowedLoaders.end();
}

// Replaces `image` by the result of `step`, which returns non-zero on failure.
template <typename Step>
bool apply(VipsImagePtr& image, Step step) {
  VipsImage* out = nullptr;
  if (step(image.get(), &out) != 0) return false;
  image.reset(out);
  return true;
}

// sRGB, 8 bits per band, exactly four bands with alpha last.
bool toRgba8(VipsImagePtr& image) {
  if (!apply(image, [](VipsImage* in, VipsImage** out) {
        return vips_colourspace(in, out, VIPS_INTERPRETATION_sRGB, nullptr);
      })) {
    return false;
  }
  if (vips_image_get_format(image.get()) != VIPS_FORMAT_UCHAR &&
      !apply(image,
             [](VipsImage* in, VipsImage** out) { return vips_cast_uchar(in, out, nullptr); })) {
    return false;
  }
  const int bands = vips_image_get_bands(image.get());
  if (bands == 3) {
    return apply(image, [](VipsImage* in, VipsImage** out) {
      return vips_bandjoin_const1(in, out, 255.0, nullptr);
    });
  }
  if (bands > 4) {
    return apply(image, [](VipsImage* in, VipsImage** out) {
      return vips_extract_band(in, out, 0, "n", 4, nullptr);
    });
  }
  return bands == 4;
}

}  // namespace

std::optional<Thumbnail> VipsImageDecoder::thumbnail(std::span<const std::uint8_t> data,
                                                     int maxWidth, int maxHeight) {
  if (data.empty() || maxWidth <= 0 || maxHeight <= 0 || !startVips()) return std::nullopt;
  if (!hasAllowedLoader(data)) return failed();

  // The header alone: sequential access reads no pixels until they are asked for.
  VipsImagePtr header(vips_image_new_from_buffer(data.data(), data.size(), "", "access",
                                                 VIPS_ACCESS_SEQUENTIAL, nullptr));
  if (!header) return failed();
  const std::int64_t storedWidth = vips_image_get_width(header.get());
  const std::int64_t storedHeight = vips_image_get_height(header.get());
  header.reset();
  if (storedWidth <= 0 || storedHeight <= 0 || storedWidth * storedHeight > kMaxPixelCount) {
    return failed();
  }

  VipsImage* out = nullptr;
  // Truncated or corrupt pixel data must give no thumbnail rather than a grey or garbled one.
  // thumbnail_buffer does not hand its own fail_on to the loader (libvips 8.14), so it goes
  // in the loader's option string.
  if (vips_thumbnail_buffer(const_cast<std::uint8_t*>(data.data()), data.size(), &out, maxWidth,
                            "height", maxHeight, "size", VIPS_SIZE_DOWN, "no_rotate", FALSE,
                            "option_string", "fail_on=error", nullptr) != 0) {
    return failed();
  }
  VipsImagePtr image(out);
  if (!toRgba8(image)) return failed();

  const int width = vips_image_get_width(image.get());
  const int height = vips_image_get_height(image.get());
  std::size_t size = 0;
  // Decoding happens here, so a broken pixel stream fails here.
  GMallocPtr<std::uint8_t> pixels(
      static_cast<std::uint8_t*>(vips_image_write_to_memory(image.get(), &size)));
  if (!pixels || size != static_cast<std::size_t>(width) * height * 4) return failed();

  Thumbnail thumb;
  thumb.image.pixelWidth = width;
  thumb.image.pixelHeight = height;
  thumb.image.pointWidth = width;
  thumb.image.pointHeight = height;
  thumb.image.rgba.assign(pixels.get(), pixels.get() + size);
  thumb.fullSize = {static_cast<double>(storedWidth), static_cast<double>(storedHeight)};
  return thumb;
}

}  // namespace ravelstash
