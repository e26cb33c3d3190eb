/*
 * Makes encoded images in memory for tests, by two routes. One fills a buffer with raw samples,
 * wraps it in a libvips image and runs a libvips saver over it. The other writes a PNG chunk by
 * chunk with zlib, so that the header may claim more than the data holds and a huge image never
 * has to be in memory. libvips is started on the first use of the first route; the second does not
 * start it. A failing step aborts the process, except the final save in `encode`, which gives an
 * empty result instead.
 */
#include "support/image_fixtures.h"

#include <vips/vips.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/content/glib_ptr.h"

namespace ravelstash::fixtures {
namespace {

using VipsImagePtr = GObjectPtr<VipsImage>;

// A fixture that cannot be made is a broken test setup, not a case to test: stop loudly.
[[noreturn]] void fail(std::string_view what) {
  // A string_view need not end in a NUL, so its length goes in as the precision, which printf
  // takes as an int.
  std::fprintf(stderr, "image fixture: %.*s: %s\n", static_cast<int>(what.size()), what.data(),
               vips_error_buffer());
  std::abort();
}

void startVips() {
  // The static initialiser runs once per process, however many fixtures are made; later calls only
  // look at its result.
  static const bool started = VIPS_INIT("ravelstash-tests") == 0;
  if (!started) fail("vips_init");
}

VipsImagePtr gradient(int width, int height) {
  startVips();
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
  // Dividing by the last index rather than the width makes the last column exactly 255: a width of
  // 5 gives 0, 63, 127, 191, 255. The minimum of 1 keeps a one-pixel side from dividing by zero;
  // its only value is then 0.
  const int xSpan = std::max(width - 1, 1);
  const int ySpan = std::max(height - 1, 1);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t* pixel = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
      pixel[0] = static_cast<std::uint8_t>(x * 255 / xSpan);
      pixel[1] = static_cast<std::uint8_t>(y * 255 / ySpan);
      pixel[2] = 0;
    }
  }
  // libvips has to copy the samples, as `rgb` is gone once this function returns.
  VipsImagePtr image(
      vips_image_new_from_memory_copy(rgb.data(), rgb.size(), width, height, 3, VIPS_FORMAT_UCHAR));
  if (!image) fail("gradient");
  return image;
}

// Takes over a buffer that a libvips saver allocated with GLib. The result is built before `owned`
// frees the buffer on the way out.
std::vector<std::uint8_t> bytesOf(void* buffer, std::size_t size) {
  GMallocPtr<std::uint8_t> owned(static_cast<std::uint8_t*>(buffer));
  return {owned.get(), owned.get() + size};
}

std::vector<std::uint8_t> save(VipsImage* image, const char* suffix) {
  void* buffer = nullptr;
  std::size_t size = 0;
  if (vips_image_write_to_buffer(image, suffix, &buffer, &size, nullptr) != 0) fail(suffix);
  return bytesOf(buffer, size);
}

void appendBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back((value >> shift) & 0xff);
}

// The length field counts the body alone, while the CRC covers type and body but not the length;
// hence `typeStart` is taken after the length is written. An empty body, as in IEND, still gets a
// CRC over its type.
void appendChunk(std::vector<std::uint8_t>& png, std::string_view type,
                 const std::vector<std::uint8_t>& body) {
  appendBigEndian(png, static_cast<std::uint32_t>(body.size()));
  const std::size_t typeStart = png.size();
  png.insert(png.end(), type.begin(), type.end());
  png.insert(png.end(), body.begin(), body.end());
  const uLong crc = crc32(0, png.data() + typeStart, static_cast<uInt>(png.size() - typeStart));
  appendBigEndian(png, static_cast<std::uint32_t>(crc));
}

// Signature and IHDR of a non-interlaced PNG.
std::vector<std::uint8_t> pngStart(std::uint32_t width, std::uint32_t height, std::uint8_t bitDepth,
                                   std::uint8_t colourType) {
  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<std::uint8_t> header;
  appendBigEndian(header, width);
  appendBigEndian(header, height);
  // The three zeros are the compression, filter and interlace methods, which bring the header to
  // its fixed 13 bytes: 4 + 4 + 5.
  header.insert(header.end(), {bitDepth, colourType, 0, 0, 0});
  appendChunk(png, "IHDR", header);
  return png;
}

// zlib-compresses `rows` copies of `row` without ever holding them all.
std::vector<std::uint8_t> deflateRepeated(const std::vector<std::uint8_t>& row,
                                          std::uint64_t rows) {
  z_stream stream{};
  if (deflateInit(&stream, Z_BEST_SPEED) != Z_OK) fail("deflateInit");
  std::vector<std::uint8_t> out;
  std::array<std::uint8_t, 64 * 1024> chunk;
  // One pass more than there are rows: the last one brings no input and only makes zlib finish the
  // stream. With `rows` 1, pass 0 feeds the row and pass 1 ends the stream.
  for (std::uint64_t i = 0; i <= rows; ++i) {
    const bool last = i == rows;
    // deflate moves next_in forward, so each pass points it back to the start of the same row.
    stream.next_in = const_cast<Bytef*>(row.data());
    stream.avail_in = last ? 0 : static_cast<uInt>(row.size());
    // A completely filled chunk may mean that more output is waiting, so deflate runs again until
    // it leaves room. By then it has also consumed the whole row, and the next pass may replace
    // the input.
    do {
      stream.next_out = chunk.data();
      stream.avail_out = chunk.size();
      deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
      out.insert(out.end(), chunk.data(), stream.next_out);
    } while (stream.avail_out == 0);
  }
  deflateEnd(&stream);
  return out;
}

}  // namespace

std::vector<std::uint8_t> png(int width, int height) {
  return save(gradient(width, height).get(), ".png");
}

std::vector<std::uint8_t> tiff(int width, int height) {
  return save(gradient(width, height).get(), ".tif");
}

std::vector<std::uint8_t> jpeg(int width, int height, int exifOrientation) {
  VipsImagePtr image = gradient(width, height);
  // The saver writes this field into the EXIF block.
  vips_image_set_int(image.get(), VIPS_META_ORIENTATION, exifOrientation);
  void* buffer = nullptr;
  std::size_t size = 0;
  if (vips_jpegsave_buffer(image.get(), &buffer, &size, "Q", 95, nullptr) != 0) fail("jpeg");
  return bytesOf(buffer, size);
}

std::vector<std::uint8_t> gif(int width, int height) {
  VipsImagePtr image = gradient(width, height);
  void* buffer = nullptr;
  std::size_t size = 0;
  // The quickest palette search, undithered: the default takes a third of a second here.
  if (vips_gifsave_buffer(image.get(), &buffer, &size, "effort", 1, "dither", 0.0, nullptr) != 0) {
    fail("gif");
  }
  return bytesOf(buffer, size);
}

// The data is 1024 zero bytes whatever size is claimed. At 8-bit RGB a row 20000 pixels wide alone
// takes 60001 bytes, so a decoder that goes on past the header runs out of data.
std::vector<std::uint8_t> pngBomb(std::uint32_t width, std::uint32_t height) {
  constexpr std::uint8_t kRgb = 2;
  std::vector<std::uint8_t> png = pngStart(width, height, 8, kRgb);
  appendChunk(png, "IDAT", deflateRepeated(std::vector<std::uint8_t>(1024), 1));
  appendChunk(png, "IEND", {});
  return png;
}

// The row length rounds up to whole bytes: a width of 10 gives 1 + 17 / 8 = 3 bytes, the filter
// byte and two for the pixels. All of them are zero, which in greyscale is black.
std::vector<std::uint8_t> blackPng(std::uint32_t width, std::uint32_t height) {
  constexpr std::uint8_t kGrey = 0;
  std::vector<std::uint8_t> png = pngStart(width, height, 1, kGrey);
  // Each row: filter type 0, then one bit per pixel.
  const std::vector<std::uint8_t> row(1 + (static_cast<std::size_t>(width) + 7) / 8);
  appendChunk(png, "IDAT", deflateRepeated(row, height));
  appendChunk(png, "IEND", {});
  return png;
}

std::vector<std::uint8_t> encode(const SolidImage& image, const std::string& suffix) {
  startVips();
  const std::size_t bands = image.samples.size();
  const std::size_t pixels = static_cast<std::size_t>(image.width) * image.height;
  VipsImagePtr raw;
  if (image.sixteenBit) {
    std::vector<std::uint16_t> data(pixels * bands);
    // Samples are interleaved, so the index modulo the band count picks the band: with three
    // bands, index 4 gets sample 1.
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = image.samples[i % bands];
    raw.reset(vips_image_new_from_memory_copy(data.data(), data.size() * 2, image.width,
                                              image.height, bands, VIPS_FORMAT_USHORT));
  } else {
    std::vector<std::uint8_t> data(pixels * bands);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = image.samples[i % bands];
    raw.reset(vips_image_new_from_memory_copy(data.data(), data.size(), image.width, image.height,
                                              bands, VIPS_FORMAT_UCHAR));
  }
  if (!raw) fail("solid image");
  // Four bands may be RGBA or CMYK, and only the `cmyk` flag tells them apart, so it is looked at
  // first. Otherwise one or two bands are grey, without or with alpha, and more are RGB.
  VipsInterpretation interpretation =
      image.cmyk   ? VIPS_INTERPRETATION_CMYK
      : bands <= 2 ? (image.sixteenBit ? VIPS_INTERPRETATION_GREY16 : VIPS_INTERPRETATION_B_W)
                   : (image.sixteenBit ? VIPS_INTERPRETATION_RGB16 : VIPS_INTERPRETATION_sRGB);
  VipsImage* tagged = nullptr;
  if (vips_copy(raw.get(), &tagged, "interpretation", interpretation, nullptr) != 0) {
    fail("interpretation");
  }
  VipsImagePtr owned(tagged);
  void* buffer = nullptr;
  std::size_t size = 0;
  if (vips_image_write_to_buffer(owned.get(), suffix.c_str(), &buffer, &size, nullptr) != 0) {
    // The error buffer collects messages until it is cleared; a format that cannot be written
    // would otherwise turn up in the text of a later, unrelated `fail`.
    vips_error_clear();
    return {};
  }
  return bytesOf(buffer, size);
}

}  // namespace ravelstash::fixtures
