// Reading another client's copy: every type in the owner's order and byte for byte, within
// bounds however the owner behaves.
#include <gmock/gmock.h>
#include <poll.h>

#include <atomic>
#include <thread>

#include "support/image_fixtures.h"
#include "wayland/wayland_fixture.h"

namespace ravelstash::testing {
namespace {

using ::testing::ElementsAre;

// A 64-bit constant, so that products such as 64 * kMiB are worked out in 64 bits.
constexpr std::int64_t kMiB = 1 << 20;

using ReadingTest = WaylandFixture;

// What a capture gets for each of `types`, read on the capture thread or on the calling one.
std::vector<std::optional<std::string>> readAll(WaylandPasteboard& pasteboard,
                                                const std::vector<std::string>& types,
                                                bool inBackground) {
  // Shared with the job, which a failed wait leaves running.
  auto result = std::make_shared<std::vector<std::optional<std::string>>>();
  auto readTypes = [result, types](PasteboardContent& content) {
    auto items = content.pasteboardItems();
    // With no item, or more than one, the result stays empty and the caller's check of its size
    // fails before an element is used.
    if (items.size() != 1) return;
    for (const std::string& type : types) {
      const auto data = items[0]->dataForType(type, 64 * kMiB);
      // An absent type takes its place as nullopt, so each result keeps the index of its type in
      // the list.
      result->push_back(data ? std::optional<std::string>(data->view()) : std::nullopt);
    }
  };
  if (!inBackground) {
    readTypes(pasteboard);
    return *result;
  }
  pasteboard.changeCount();
  bool delivered = false;
  // The reading happens inside the job. The function it returns is run by deliverCaptures in the
  // loop below, on the calling thread, so a plain bool is enough for the flag. The handle has to
  // be kept meanwhile: letting it go ends the read.
  const CancellationHandle job = pasteboard.readInBackground([&](PasteboardContent& content) {
    readTypes(content);
    return std::function<void()>([&] { delivered = true; });
  });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(25);
  while (!delivered && std::chrono::steady_clock::now() < deadline) {
    // The first descriptor wakes the loop for a finished capture, the second for events from the
    // compositor. Both are served on every turn, whichever of them was ready.
    pollfd descriptors[] = {{pasteboard.captureDescriptor(), POLLIN, 0},
                            {pasteboard.fileDescriptor(), POLLIN, 0}};
    poll(descriptors, 2, 50);
    pasteboard.processEvents();
    pasteboard.deliverCaptures();
  }
  EXPECT_TRUE(delivered) << "the capture came back";
  // After a failed wait the job may still be adding to the shared result, so an empty list is
  // returned and the result is not touched.
  return delivered ? *result : std::vector<std::optional<std::string>>{};
}

TEST_P(ReadingTest, OwnersTypesComeInItsOrderByteForByte) {
  const auto encoded = fixtures::png(40, 30);
  const std::string png(encoded.begin(), encoded.end());
  const std::string blob = randomBytes(3 * kMiB, 7);
  // Characters of two and three UTF-8 bytes and a newline at the end: a conversion or a trimmed
  // end would show in the comparison.
  const std::string text = "caf\xc3\xa9 \xe2\x80\x94 tail\n";
  const ChildProcess owner =
      startOwner({"--text", "text/html", "<b>x</b>", "--file", "image/png",
                  writeFile("picture.png", png), "--file", "application/x-blob",
                  writeFile("blob", blob), "--text", "text/plain;charset=utf-8", text});
  const std::vector<std::string> types = {"text/html", "image/png", "application/x-blob",
                                          "text/plain;charset=utf-8"};
  EXPECT_EQ(pasteboard->types(), types);
  EXPECT_EQ(itemTypes(), types);
  for (const bool inBackground : {false, true}) {
    SCOPED_TRACE(inBackground ? "on the capture thread" : "on the calling thread");
    const auto got = readAll(*pasteboard, types, inBackground);
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0], "<b>x</b>");
    EXPECT_EQ(got[1], png);
    // Compared inside EXPECT_TRUE, so that a failure does not print megabytes of random bytes.
    EXPECT_TRUE(got[2] == blob) << "3 MiB of random bytes";
    EXPECT_EQ(got[3], text);
  }
  // A type that was not offered is simply absent, and the check after this one shows that asking
  // for it logs nothing either.
  EXPECT_EQ(read("text/x-not-offered"), std::nullopt);
  EXPECT_TRUE(log.lines.empty());
}

TEST_P(ReadingTest, SilentTypeIsAbsentAndTheRestOfThatCaptureAsksNoMore) {
  ChildProcess owner = startOwner({"--text", "text/plain", "first", "--silent", "x-test/silent",
                                   "--text", "text/html", "<i>later</i>"});
  // The items are held across the next reads on purpose: the owner's silence is remembered for
  // this one capture, and a fresh set of items would ask it again.
  auto items = pasteboard->pasteboardItems();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0]->dataForType("text/plain", kMiB)->view(), "first");
  const auto start = Clock::now();
  EXPECT_FALSE(items[0]->dataForType("x-test/silent", kMiB));
  const auto took = Clock::now() - start;
  // The lower bound shows that the read really waited for an answer instead of giving up at once.
  // The 100 ms are slack for the timing.
  EXPECT_GE(took, kLimits.answerTimeout - std::chrono::milliseconds(100));
  EXPECT_LT(took, kGenerous);
  EXPECT_TRUE(log.find("did not answer for \"x-test/silent\""));
  EXPECT_FALSE(items[0]->dataForType("text/html", kMiB)) << "an owner silent once is not asked";
  owner.readAvailable();
  // The owner prints a line for each type it is asked for, so the missing line proves that no
  // request was sent, not merely that no answer came.
  EXPECT_EQ(owner.output().find("asked text/html"), std::string::npos);

  // The next capture asks again.
  EXPECT_EQ(read("text/html"), "<i>later</i>");
}

TEST_P(ReadingTest, DataOverTheLimitIsAbsentAndTheOwnerServesOn) {
  const std::string blob = randomBytes(3 * kMiB, 3);
  const ChildProcess owner =
      startOwner({"--file", "x-test/blob", writeFile("blob", blob), "--huge", "x-test/endless",
                  "--trickle", "x-test/trickle", "200", "--text", "text/plain", "after"});
  // The limit is inclusive: the blob has 3145728 bytes, so it is absent within 3145727 and present
  // within 3145728. The endless type passes its limit however large that is. The text, read last,
  // shows that going over a limit does not count as silence and the owner is still asked.
  const struct {
    const char* type;
    std::int64_t maxLength;
    bool present;
  } cases[] = {
      {"x-test/blob", 3 * kMiB - 1, false},
      {"x-test/blob", 3 * kMiB, true},
      {"x-test/endless", 16 * kMiB, false},
      {"text/plain", kMiB, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " within " + std::to_string(c.maxLength));
    EXPECT_EQ(read(c.type, c.maxLength).has_value(), c.present);
  }
  // One that never ends costs no more than the capture's time.
  const auto start = Clock::now();
  // This type arrives too slowly to reach the limit in the time allowed, so it is the time and not
  // the size that ends the read.
  EXPECT_FALSE(read("x-test/trickle", kMiB));
  EXPECT_LT(Clock::now() - start, kGenerous);
  EXPECT_EQ(read("text/plain"), "after");
}

// A background capture blocked on a silent owner, as the monitor starts one.
class BackgroundReadTest : public WaylandFixture {
 protected:
  void SetUp() override {
    WaylandFixture::SetUp();
    // A skip or a fatal failure in the base SetUp returns only from that function, so it has to be
    // looked for here before the pasteboard is used.
    if (HasFatalFailure() || IsSkipped()) return;
    // A minute for an answer: only the end of the job or of its content can end the read in
    // the time the test allows.
    reopen({std::chrono::seconds(60), std::chrono::seconds(60), std::chrono::seconds(120)});
  }

  // Starts a job reading `type`; `finished` is set once its read returned.
  CancellationHandle startRead(const std::string& type) {
    pasteboard->changeCount();
    return pasteboard->readInBackground([this, type](PasteboardContent& content) {
      auto items = content.pasteboardItems();
      // present is written before finished, because the tests read it as soon as they see finished
      // set. The other order could show them the old value.
      present = !items.empty() && items[0]->dataForType(type, kMiB).has_value();
      finished = true;
      // Nothing is left to do on the test's thread: the flags are set in the job itself, so
      // waitForFinished need not deliver captures.
      return std::function<void()>([] {});
    });
  }

  bool waitForFinished() {
    const auto deadline = Clock::now() + kGenerous;
    while (!finished && Clock::now() < deadline) {
      // Events are processed on every turn because a new copy is noticed only through them, and
      // noticing it is what ends the read of the replaced owner.
      pasteboard->processEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return finished;
  }

  // Members: the pasteboard, which goes first, ends a job left running.
  std::atomic<bool> finished = false;
  // Starts as true, so that a test expecting false passes only when the job has really stored its
  // outcome.
  std::atomic<bool> present = true;
};

TEST_P(BackgroundReadTest, NewCopyEndsTheReadAtOnce) {
  ChildProcess silent = startOwner({"--silent", "x-test/silent"});
  const CancellationHandle job = startRead("x-test/silent");
  // Waiting until the owner was asked makes sure that the read is already blocked when the new
  // copy arrives. The job's handle stays alive throughout, so the copy is the only thing that can
  // end the read early.
  ASSERT_TRUE(silent.waitForLine("asked x-test/silent", kGenerous));
  const ChildProcess next = startOwner({"--text", "text/plain", "next"});
  EXPECT_TRUE(waitForFinished()) << "the read still waits for the replaced owner";
  EXPECT_FALSE(present);
}

TEST_P(BackgroundReadTest, HandleGoingEndsTheReadAtOnce) {
  ChildProcess silent = startOwner({"--silent", "x-test/silent"});
  CancellationHandle job = startRead("x-test/silent");
  ASSERT_TRUE(silent.waitForLine("asked x-test/silent", kGenerous));
  // The owner is still there and still silent, and no other copy was made, so only the dropped
  // handle can end the read.
  job.reset();
  EXPECT_TRUE(waitForFinished());
  EXPECT_FALSE(present);
}

// wl-copy as the owner (sway only: it speaks wlr-data-control alone).
using WlCopyReadingTest = WaylandFixture;

TEST_P(WlCopyReadingTest, CopyOfANonTextTypeKeepsItsTypeAndBytes) {
  const auto encoded = fixtures::png(64, 48);
  const std::string png(encoded.begin(), encoded.end());
  const ChildProcess copy = copyWithWlCopy("image/png", png);
  // Exactly one type: neither wl-copy nor our reading adds a text type beside the image.
  EXPECT_THAT(pasteboard->types(), ElementsAre("image/png"));
  EXPECT_EQ(read("image/png"), png);
}

INSTANTIATE_TEST_SUITE_P(, ReadingTest,
                         ::testing::Values(Compositor::sway, Compositor::swayWlr, Compositor::test),
                         compositorName);
// A silent owner is needed here, which the test's own owner program gives, so these tests run on
// every compositor listed.
INSTANTIATE_TEST_SUITE_P(, BackgroundReadTest,
                         ::testing::Values(Compositor::sway, Compositor::swayWlr, Compositor::test),
                         compositorName);
INSTANTIATE_TEST_SUITE_P(, WlCopyReadingTest,
                         ::testing::Values(Compositor::sway, Compositor::swayWlr), compositorName);

}  // namespace
}  // namespace ravelstash::testing
