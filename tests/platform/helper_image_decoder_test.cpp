/*
 * Runs HelperImageDecoder with the real thumbnailer and with small shell scripts that misbehave,
 * and checks the thumbnail, the log lines and the child processes left behind. A failed image
 * gives an empty result, and a later image must still get its thumbnail. Process checks go to the
 * kernel through waitpid and /proc, which makes them count every child of the test program or
 * thread, so a test must not leave a helper running for the next one.
 */
#include "platform/content/helper_image_decoder.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "platform/thumbnailer/vips_image_decoder.h"
#include "support/fake_log.h"
#include "support/image_fixtures.h"
#include "support/temp_dir.h"

namespace ravelstash {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// True when this process has no child at all, running or unreaped.
bool noChildren() { return ::waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD; }

// The process ids of the children this thread started, running or not yet reaped.
std::string childrenOfThisThread() {
  std::ifstream file("/proc/thread-self/children");
  // The file lists process ids as text, so comparing two readings tells whether a helper was
  // replaced: a new process brings another id.
  return std::string(std::istreambuf_iterator<char>(file), {});
}

void writeScript(const fs::path& path, const std::string& body) {
  // The stream is closed before anyone runs the script; Linux refuses to execute a file still open
  // for writing.
  std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
  fs::permissions(path, fs::perms::owner_all);
}

TEST(HelperImageDecoder, GivesTheThumbnailTheDecoderMakesThroughTheFirstHelperFound) {
  FakeLog log;
  // The first path does not exist. The decoder must pass over it to the second without logging, as
  // the empty log at the end shows.
  HelperImageDecoder decoder({"/nonexistent/ravelstash-thumbnailer", RS_THUMBNAILER_PATH});
  // Decodes the same bytes inside the test process, as the reference for what comes back from the
  // helper.
  VipsImageDecoder direct;
  for (const auto& image : {fixtures::png(400, 200), fixtures::jpeg(300, 600, 6)}) {
    const auto thumb = decoder.thumbnail(image, 100, 80);
    const auto expected = direct.thumbnail(image, 100, 80);
    ASSERT_TRUE(thumb);
    ASSERT_TRUE(expected);
    EXPECT_EQ(thumb->image.pixelWidth, expected->image.pixelWidth);
    EXPECT_EQ(thumb->image.pixelHeight, expected->image.pixelHeight);
    EXPECT_EQ(thumb->image.pointWidth, expected->image.pointWidth);
    EXPECT_EQ(thumb->fullSize, expected->fullSize);
    EXPECT_TRUE(thumb->image.rgba == expected->image.rgba) << "pixels differ";
  }
  EXPECT_FALSE(decoder.thumbnail(fixtures::png(1, 1), 0, 0));
  EXPECT_TRUE(log.lines().empty());
}

TEST(HelperImageDecoder, BytesThatAreNoImageGiveNoneAndTheHelperCarriesOn) {
  FakeLog log;
  HelperImageDecoder decoder({RS_THUMBNAILER_PATH});
  const std::string text = "not an image";
  EXPECT_FALSE(decoder.thumbnail(
      std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), 100, 100));
  // Taken after the first refusal, so a helper that stopped on bad bytes would show. The check for
  // emptiness matters: two empty readings would also compare equal.
  const std::string helper = childrenOfThisThread();
  ASSERT_FALSE(helper.empty());
  // At four bytes a pixel, 100000 by 100000 pixels would need 40 GB, so this image has to be
  // refused without ending the helper.
  EXPECT_FALSE(decoder.thumbnail(fixtures::pngBomb(100000, 100000), 100, 100));
  EXPECT_TRUE(decoder.thumbnail(fixtures::png(8, 8), 100, 100));
  EXPECT_EQ(childrenOfThisThread(), helper) << "the same helper answered all three";
  EXPECT_TRUE(log.lines().empty());
}

TEST(HelperImageDecoder, WithoutAHelperImagesHaveNoThumbnailAndItIsLoggedOnce) {
  FakeLog log;
  TempDir dir;
  const fs::path notAProgram = dir.path() / "not-a-program";
  std::ofstream(notAProgram) << "plain text";
  fs::permissions(notAProgram, fs::perms::owner_all);
  // Three ways to be unusable: missing, present but not executable, and executable but neither a
  // binary nor a script. Only the last gets as far as a start that fails, so it alone is logged by
  // name.
  HelperImageDecoder decoder(
      {"/nonexistent/ravelstash-thumbnailer", "/proc/self/status", notAProgram.string()});
  EXPECT_FALSE(decoder.thumbnail(fixtures::png(8, 8), 100, 100));
  EXPECT_FALSE(decoder.thumbnail(fixtures::png(8, 8), 100, 100));
  // One line for the failed start and one for having no helper. The second image adds neither.
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_EQ(log.lines()[0].message,
            "Cannot start the image thumbnailer " + notAProgram.string() + ": Exec format error");
  EXPECT_EQ(log.lines()[1].message,
            "No image thumbnailer found: images are listed without thumbnails");
  EXPECT_EQ(log.lines()[1].category, "images");
}

TEST(HelperImageDecoder, AFailingHelperIsStoppedAndReapedAndTheNextImageStartsAnother) {
  const auto image = fixtures::png(40, 20);
  // Reads exactly 20 bytes more than the image holds, then lets the script go on, so that its
  // answer comes after the request has been taken in.
  const std::string readRequest = "head -c " + std::to_string(20 + image.size()) + " >/dev/null";
  // More than a socket buffer holds, so that sending meets the helper's end.
  const std::vector<std::uint8_t> large(8 << 20, 0x89);
  const struct {
    const char* name;
    std::string script;
    // A reference, so the 8 MiB buffer is not copied into the table; both vectors outlive it.
    const std::vector<std::uint8_t>& data;
    // The 20 seconds are slack for slow machines, as those cases fail by themselves. Only the
    // hanging script has to run into its limit, and waits just 200 ms.
    std::chrono::milliseconds deadline;
    std::string logged;
  } cases[] = {
      {"ends without reading", "exit 0", large, 20s,
       "The image thumbnailer ended without answering (exit status 0): no thumbnail"},
      {"crashes", "kill -SEGV $$", image, 20s,
       "The image thumbnailer ended without answering (signal 11): no thumbnail"},
      {"echoes the request", "exec cat", image, 20s,
       "The image thumbnailer gave a malformed answer: stopped it, no thumbnail"},
      {"answers a thumbnail larger than asked",
       readRequest + "; printf 'RTA1\\001\\0\\0\\0\\210\\023\\0\\0\\001\\0\\0\\0" +
           std::string(16, '.') + "'",
       image, 20s, "The image thumbnailer gave a malformed answer: stopped it, no thumbnail"},
      {"hangs", "exec sleep 60", image, 200ms,
       "The image thumbnailer gave no answer within 200 ms: stopped it, no thumbnail"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeLog log;
    TempDir dir;
    const fs::path helper = dir.path() / "helper";
    writeScript(helper, c.script);
    HelperImageDecoder decoder({helper.string()}, {.deadline = c.deadline});

    EXPECT_FALSE(decoder.thumbnail(c.data, 20, 20));
    // Asked as soon as the call returns: a helper still running, or ended but not waited for,
    // would count as a child.
    EXPECT_TRUE(noChildren());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].message, c.logged);

    if (c.deadline < 20s) continue;  // too short for a real helper under the sanitizers
    // The real program takes the script's place under the same path, so the same decoder can
    // recover on its next image. The log must stay at one line.
    fs::remove(helper);
    fs::create_symlink(RS_THUMBNAILER_PATH, helper);
    EXPECT_TRUE(decoder.thumbnail(image, 20, 20));
    EXPECT_EQ(log.lines().size(), 1u);
  }
}

TEST(HelperImageDecoder, AfterItsIdleTimeTheHelperEndsAndIsReapedAndTheNextImageStartsAnother) {
  FakeLog log;
  HelperImageDecoder decoder({RS_THUMBNAILER_PATH}, {.helperIdle = 50ms});
  ASSERT_TRUE(decoder.thumbnail(fixtures::png(8, 8), 100, 100));
  // Looks every 10 ms and goes on as soon as the helper is gone; the ten seconds only bound the
  // wait on a loaded machine.
  for (auto waited = 0ms; !noChildren() && waited < 10s; waited += 10ms) {
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_TRUE(noChildren()) << "the helper still runs, or is a zombie";
  EXPECT_TRUE(decoder.thumbnail(fixtures::png(8, 8), 100, 100));
  EXPECT_TRUE(log.lines().empty()) << "an idle end is no failure";
}

TEST(HelperImageDecoder, LooksBesideTheProgramFirst) {
  const auto paths = HelperImageDecoder::helperPaths();
  ASSERT_EQ(paths.size(), 2u);
  // The running program is this test, which lies in tests/platform. Only the ends of the paths are
  // compared, because the folders before them depend on the build and the installation.
  EXPECT_TRUE(paths[0].ends_with("/tests/platform/ravelstash-thumbnailer")) << paths[0];
  EXPECT_TRUE(paths[1].ends_with("/ravelstash/ravelstash-thumbnailer")) << paths[1];
}

}  // namespace
}  // namespace ravelstash
