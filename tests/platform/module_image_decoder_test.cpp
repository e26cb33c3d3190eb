/*
 * Tests thumbnails made by a decoder module that is looked up in a list of paths on first use,
 * including what is logged when no path yields one.
 */
#include "platform/linux/module_image_decoder.h"

#include <gtest/gtest.h>

#include "support/fake_log.h"
#include "support/image_fixtures.h"

namespace ravelstash {
namespace {

TEST(ModuleImageDecoder, DecodesThroughTheModuleLoadedOnFirstUse) {
  // The first path does not exist, so success shows that the search goes on to the next.
  ModuleImageDecoder decoder({"/nonexistent/ravelstash-images.so", RS_IMAGE_MODULE_PATH});
  const auto thumb = decoder.thumbnail(fixtures::png(400, 200), 100, 100);
  ASSERT_TRUE(thumb);
  // Fitting 400x200 into 100x100 scales both sides by a quarter, giving 100x50; fullSize keeps the
  // original size.
  EXPECT_EQ(thumb->image.pixelWidth, 100);
  EXPECT_EQ(thumb->image.pixelHeight, 50);
  EXPECT_EQ(thumb->fullSize, (PixelSize{400, 200}));
  EXPECT_FALSE(decoder.thumbnail(fixtures::png(1, 1), 0, 0));
}

TEST(ModuleImageDecoder, WithoutTheModuleImagesHaveNoThumbnailAndItIsLoggedOnce) {
  FakeLog log;
  const std::string notAModule = std::string(RS_IMAGE_MODULE_PATH) + ".missing";
  // The missing file is passed over without a line. The second path exists but is no shared
  // library, so it is reported.
  ModuleImageDecoder decoder({notAModule, "/proc/self/status"});
  EXPECT_FALSE(decoder.thumbnail(fixtures::png(8, 8), 100, 100));
  EXPECT_FALSE(decoder.thumbnail(fixtures::png(8, 8), 100, 100));
  // Two calls, yet two lines in total: the failed search is not logged again.
  ASSERT_EQ(log.lines().size(), 2u) << "a file that is no module, then the outcome";
  EXPECT_NE(log.lines()[0].message.find("Cannot load the image decoder /proc/self/status"),
            std::string::npos);
  EXPECT_EQ(log.lines()[1].message,
            "No image decoder module found: images are listed without thumbnails");
}

TEST(ModuleImageDecoder, LooksBesideTheProgramFirst) {
  const auto paths = ModuleImageDecoder::modulePaths();
  ASSERT_EQ(paths.size(), 2u);
  EXPECT_TRUE(paths[0].ends_with("/tests/platform/ravelstash-images.so")) << paths[0];
  EXPECT_TRUE(paths[1].ends_with("/ravelstash/ravelstash-images.so")) << paths[1];
}

}  // namespace
}  // namespace ravelstash
