/*
 * Encodes small images of known colours, has VipsImageDecoder make thumbnails of them, and
 * compares size and pixels with what the source should give. The image fixtures supply the encoded
 * bytes, pixelAt picks single pixels from the RGBA result, and near compares them within a
 * tolerance for lossy formats and colour conversion. Later tests turn to input that has to be
 * refused: broken bytes, unwanted formats and excessive pixel counts. Most tests reuse one decoder
 * for all their cases, so anything one image left behind could show in the next.
 */
#include "platform/thumbnailer/vips_image_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/image_fixtures.h"

namespace ravelstash {
namespace {

// The longer side of the thumbnails the capture makes.
constexpr int kMaxSide = 480;

using Encoder = std::function<std::vector<std::uint8_t>(int width, int height)>;

struct Rgba {
  int r = 0;
  int g = 0;
  int b = 0;
  int a = 0;
};

// Rows are packed without padding, four bytes a pixel: in an image 480 wide, pixel (1, 2) starts
// at byte (2 * 480 + 1) * 4 = 3844. There is no bounds check, so x and y must lie inside the
// image.
Rgba pixelAt(const Image& image, int x, int y) {
  const std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * image.pixelWidth + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

::testing::AssertionResult near(const char* where, Rgba actual, Rgba expected, int tolerance) {
  // The tolerance applies to the worst single channel and not to the sum: (250, 3, 0, 255) is 5
  // away from kRed.
  const int worst = std::max({std::abs(actual.r - expected.r), std::abs(actual.g - expected.g),
                              std::abs(actual.b - expected.b), std::abs(actual.a - expected.a)});
  if (worst <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << where << " is (" << actual.r << ", " << actual.g << ", " << actual.b << ", " << actual.a
         << "), expected (" << expected.r << ", " << expected.g << ", " << expected.b << ", "
         << expected.a << ") within " << tolerance;
}

// Corner colours of the fixtures' gradient: red grows to the right, green downwards.
constexpr Rgba kBlack{0, 0, 0, 255};
constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kYellow{255, 255, 0, 255};

// The corners as they should appear in the thumbnail, after any rotation.
struct Corners {
  Rgba topLeft;
  Rgba topRight;
  Rgba bottomLeft;
  Rgba bottomRight;
};

// All four corners differ in colour, so a mirrored, turned or transposed image fails, as do
// swapped red and green channels.
void expectCorners(const Image& image, const Corners& expected, int tolerance) {
  const int right = image.pixelWidth - 1;
  const int bottom = image.pixelHeight - 1;
  EXPECT_TRUE(near("top left", pixelAt(image, 0, 0), expected.topLeft, tolerance));
  EXPECT_TRUE(near("top right", pixelAt(image, right, 0), expected.topRight, tolerance));
  EXPECT_TRUE(near("bottom left", pixelAt(image, 0, bottom), expected.bottomLeft, tolerance));
  EXPECT_TRUE(near("bottom right", pixelAt(image, right, bottom), expected.bottomRight, tolerance));
}

TEST(VipsImageDecoder, ThumbnailsFitTheLongerSideWithoutUpscaling) {
  struct Format {
    const char* name;
    Encoder encode;
    int tolerance;  // lossy formats and GIF's 256-colour palette move colours a little
  };
  // fixtures::jpeg can also take an orientation, so a lambda fits it to the two arguments of
  // Encoder.
  const std::vector<Format> formats = {
      {"png", fixtures::png, 4},
      {"tiff", fixtures::tiff, 4},
      {"jpeg", [](int w, int h) { return fixtures::jpeg(w, h); }, 16},
      {"gif", fixtures::gif, 24},
  };
  struct Size {
    int width, height, thumbWidth, thumbHeight;
  };
  // 1000 x 500 shrinks by 0.48 to 480 x 240, and 300 x 900 to 160 x 480, as 300 * 480 / 900 = 160.
  // 480 x 480 sits exactly on the limit, and 100 x 60 is below it and must keep its size.
  const std::vector<Size> sizes = {
      {1000, 500, 480, 240}, {300, 900, 160, 480}, {480, 480, 480, 480}, {100, 60, 100, 60}};

  VipsImageDecoder decoder;
  for (const Format& format : formats) {
    for (const Size& size : sizes) {
      SCOPED_TRACE(std::string(format.name) + " " + std::to_string(size.width) + "x" +
                   std::to_string(size.height));
      const auto thumb =
          decoder.thumbnail(format.encode(size.width, size.height), kMaxSide, kMaxSide);
      // ASSERT and not EXPECT, because the lines below dereference thumb.
      ASSERT_TRUE(thumb.has_value());
      // fullSize describes the source, so it stays 1000 x 500 even when the thumbnail is 480 x
      // 240.
      EXPECT_EQ(thumb->fullSize, (PixelSize{double(size.width), double(size.height)}));
      const Image& image = thumb->image;
      EXPECT_EQ(image.pixelWidth, size.thumbWidth);
      EXPECT_EQ(image.pixelHeight, size.thumbHeight);
      EXPECT_EQ(image.pointWidth, image.pixelWidth);
      EXPECT_EQ(image.pointHeight, image.pixelHeight);
      // Has to hold before expectCorners, which indexes the pixels unchecked.
      ASSERT_EQ(image.rgba.size(), std::size_t(image.pixelWidth) * image.pixelHeight * 4);
      expectCorners(image, {kBlack, kRed, kGreen, kYellow}, format.tolerance);
    }
  }
}

TEST(VipsImageDecoder, AppliesExifOrientationButReportsTheStoredSize) {
  struct Case {
    int orientation;
    int width, height;
    Corners corners;
  };
  // Quarter turns swap the thumbnail's sides to 20 x 40. For orientation 6, the stored bottom left
  // (green) moves to the top left and the stored top left (black) to the top right.
  const std::vector<Case> cases = {
      {1, 40, 20, {kBlack, kRed, kGreen, kYellow}},
      {3, 40, 20, {kYellow, kGreen, kRed, kBlack}},  // turned half round
      {6, 20, 40, {kGreen, kBlack, kYellow, kRed}},  // turned a quarter clockwise
      {8, 20, 40, {kRed, kYellow, kBlack, kGreen}},  // turned a quarter anticlockwise
  };
  VipsImageDecoder decoder;
  for (const Case& c : cases) {
    SCOPED_TRACE("orientation " + std::to_string(c.orientation));
    const auto thumb = decoder.thumbnail(fixtures::jpeg(40, 20, c.orientation), kMaxSide, kMaxSide);
    ASSERT_TRUE(thumb.has_value());
    // Stays 40 x 20 for the quarter turns too, so here fullSize and the thumbnail disagree on
    // which side is longer.
    EXPECT_EQ(thumb->fullSize, (PixelSize{40, 20}));
    EXPECT_EQ(thumb->image.pixelWidth, c.width);
    EXPECT_EQ(thumb->image.pixelHeight, c.height);
    expectCorners(thumb->image, c.corners, 24);
  }
}

TEST(VipsImageDecoder, ConvertsEveryPixelLayoutToStraightRgba8) {
  struct Case {
    const char* name;
    // The number of samples selects the layout: one is grey, two grey with alpha, three RGB and
    // four RGBA, unless cmyk is set.
    fixtures::SolidImage image;
    const char* suffix;
    Rgba expected;
    int tolerance;
  };
  // An 8-bit value v is v * 257 in 16 bits, so 128 * 257 must come back as 128 and 65535 as 255.
  // The rgba row also shows that alpha is straight: premultiplied, its green of 200 at alpha 100
  // would be about 200 * 100 / 255 = 78.
  const std::vector<Case> cases = {
      {"grey", {{128}}, ".png", {128, 128, 128, 255}, 1},
      {"grey and alpha", {{128, 64}}, ".png", {128, 128, 128, 64}, 1},
      {"rgba", {{10, 200, 30, 100}}, ".png", {10, 200, 30, 100}, 1},
      {"16-bit grey", {.samples = {65535}, .sixteenBit = true}, ".tif", {255, 255, 255, 255}, 1},
      {"16-bit rgb",
       {.samples = {65535, 0, 128 * 257}, .sixteenBit = true},
       ".png",
       {255, 0, 128, 255},
       1},
      {"16-bit rgba",
       {.samples = {0, 65535, 0, 128 * 257}, .sixteenBit = true},
       ".png",
       {0, 255, 0, 128},
       1},
      // Uncalibrated CMYK goes through a generic press profile, which gives a printer's red.
      {"cmyk tiff", {.samples = {0, 255, 255, 0}, .cmyk = true}, ".tif", {237, 28, 36, 255}, 24},
      {"cmyk jpeg", {.samples = {0, 255, 255, 0}, .cmyk = true}, ".jpg", {237, 28, 36, 255}, 24},
  };
  VipsImageDecoder decoder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto thumb = decoder.thumbnail(fixtures::encode(c.image, c.suffix), kMaxSide, kMaxSide);
    ASSERT_TRUE(thumb.has_value());
    const Image& image = thumb->image;
    // No case may be scaled here, so the thumbnail must have exactly the source's size.
    ASSERT_EQ(image.pixelWidth, c.image.width);
    ASSERT_EQ(image.pixelHeight, c.image.height);
    ASSERT_EQ(image.rgba.size(), std::size_t(image.pixelWidth) * image.pixelHeight * 4);
    EXPECT_TRUE(near("centre", pixelAt(image, 8, 8), c.expected, c.tolerance));
  }
}

TEST(VipsImageDecoder, ReadsHeicWhenLibvipsHasLibheif) {
  const auto heic =
      fixtures::encode({.samples = {200, 40, 40}, .width = 64, .height = 32}, ".heic");
  // HEIF support is optional in libvips, and the sample is made at run time, so an empty result
  // skips the test instead of failing it.
  if (heic.empty()) GTEST_SKIP() << "this libvips cannot write HEIF";
  VipsImageDecoder decoder;
  const auto thumb = decoder.thumbnail(heic, kMaxSide, kMaxSide);
  ASSERT_TRUE(thumb.has_value());
  EXPECT_EQ(thumb->fullSize, (PixelSize{64, 32}));
  EXPECT_EQ(thumb->image.pixelWidth, 64);
  EXPECT_EQ(thumb->image.pixelHeight, 32);
  // (32, 16) is the middle of the 64 x 32 image. The tolerance covers lossy compression.
  EXPECT_TRUE(near("centre", pixelAt(thumb->image, 32, 16), {200, 40, 40, 255}, 12));
}

// Takes its own copy and keeps the front half, so the file still begins like a real image. The
// decoder has to notice the missing rest instead of returning a partly filled picture.
std::vector<std::uint8_t> firstHalf(std::vector<std::uint8_t> bytes) {
  bytes.resize(bytes.size() / 2);
  return bytes;
}

// A view made from a plain literal ends at its first NUL, so the texts passed here must not
// contain one.
std::vector<std::uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

TEST(VipsImageDecoder, BrokenOrForeignBytesGiveNoThumbnail) {
  std::vector<std::uint8_t> corruptPng = fixtures::png(64, 64);
  // Inside the IDAT data: its checksum no longer matches.
  corruptPng[corruptPng.size() / 2] ^= 0x5a;

  const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> cases = {
      {"empty", {}},
      {"garbage", bytesOf("this is not an image, only some copied words")},
      {"png signature alone", bytesOf("\x89PNG\r\n\x1a\n")},
      {"truncated png", firstHalf(fixtures::png(200, 200))},
      {"truncated jpeg", firstHalf(fixtures::jpeg(200, 200))},
      {"truncated tiff", firstHalf(fixtures::tiff(200, 200))},
      {"truncated gif", firstHalf(fixtures::gif(200, 200))},
      {"corrupt png", corruptPng},
      // Formats libvips reads but a copied image never needs; SVG can even reference files.
      {"svg", bytesOf("<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
                      "<rect width='10' height='10'/></svg>")},
      {"webp", fixtures::encode({{1, 2, 3}}, ".webp")},
  };
  VipsImageDecoder decoder;
  for (const auto& [name, bytes] : cases) {
    // Prints the case name in place of a trace, and EXPECT lets the remaining inputs run after a
    // failure.
    EXPECT_FALSE(decoder.thumbnail(bytes, kMaxSide, kMaxSide).has_value()) << name;
  }
  EXPECT_TRUE(decoder.thumbnail(fixtures::png(8, 8), kMaxSide, kMaxSide).has_value())
      << "a failure leaves the decoder usable";
}

TEST(VipsImageDecoder, AbsurdPixelCountsAreNeverDecoded) {
  VipsImageDecoder decoder;
  // 10^10 pixels at four bytes each would take 40 GB, so the refusal has to come from the declared
  // size, before memory for the pixels is claimed.
  EXPECT_FALSE(
      decoder.thumbnail(fixtures::pngBomb(100000, 100000), kMaxSide, kMaxSide).has_value());
  // With one side of 1, the other alone makes 2^31 - 1 pixels, about eight times 2^28. At four
  // bytes a pixel the size no longer fits in 32 bits.
  EXPECT_FALSE(decoder.thumbnail(fixtures::pngBomb(1, 0x7fffffff), kMaxSide, kMaxSide).has_value());

  // Complete and valid, so only the pixel count can refuse it: 16385 x 16385 is just over
  // 2^28 pixels.
  EXPECT_FALSE(decoder.thumbnail(fixtures::blackPng(16385, 16385), kMaxSide, kMaxSide).has_value());
  const auto ordinary = decoder.thumbnail(fixtures::blackPng(3000, 2000), kMaxSide, kMaxSide);
  ASSERT_TRUE(ordinary.has_value()) << "the same kind of image at an ordinary size decodes";
  // 3000 x 2000 shrinks by 0.16 to 480 x 320, which puts the centre at (240, 160). Scaling a black
  // image mixes only black with black, so the tolerance can be 0.
  EXPECT_TRUE(near("centre", pixelAt(ordinary->image, 240, 160), kBlack, 0));
}

}  // namespace
}  // namespace ravelstash
