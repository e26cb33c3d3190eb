// A photo copied from a Qt program: Qt makes each image type only when asked for it, seconds
// apiece for twelve megapixels of noise. In the background the capture gives it that time.
#include <algorithm>

#include "x11/monitor_fixture.h"

namespace ravelstash::testing {
namespace {

// Qt starts, draws the photo and encodes a dozen formats of it one after another.
constexpr auto kPhotoCapture = std::chrono::minutes(2);

class QtPhotoTest : public MonitorFixture {
 protected:
  void SetUp() override {
    MonitorFixture::SetUp();
    // The program's own limits, not the short ones the other tests measure their bounds with.
    monitor.reset();
    pasteboard = X11Pasteboard::open("");
    ASSERT_NE(pasteboard, nullptr);
    monitor = std::make_unique<ClipboardMonitor>(*pasteboard, *store, settings, queue,
                                                 decoders.all(), decoding);
  }
};

TEST_F(QtPhotoTest, FourThousandByThreeThousandPhotoFromQtIsRecorded) {
  const std::int64_t before = pasteboard->changeCount();
  ChildProcess owner({RS_QT_IMAGE_OWNER_PATH, "--photo"}, true);
  ASSERT_TRUE(owner.waitForLine("ready", kGenerous));
  waitForChange(before);

  monitor->checkForChanges();
  const auto deadline = Clock::now() + kPhotoCapture;
  while (monitor->isBusy() && Clock::now() < deadline) {
    deliverBackgroundWork(std::chrono::milliseconds(1000));
  }
  ASSERT_EQ(store->items.get().size(), 1u) << "no entry after the capture";
  const ClipboardItem& entry = store->items.get()[0];
  const Entry recorded = frontEntry();
  ASSERT_FALSE(recorded.empty());
  const auto png = std::find_if(recorded.begin(), recorded.end(),
                                [](const auto& type) { return type.first == "image/png"; });
  ASSERT_NE(png, recorded.end());
  EXPECT_EQ(png->second.substr(1, 3), "PNG");
  const auto* image = std::get_if<ClipboardItem::Kind::Image>(&entry.kind().value);
  ASSERT_NE(image, nullptr);
  EXPECT_TRUE(image->thumbnail);
  EXPECT_EQ(image->pixelSize, (PixelSize{4000, 3000}));
  EXPECT_EQ(log.find("Abandoned reading"), nullptr) << *log.find("Abandoned reading");
}

}  // namespace
}  // namespace ravelstash::testing
