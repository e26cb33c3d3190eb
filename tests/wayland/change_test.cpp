// Changes of the clipboard: counted once each, our own included; an owner that quits told from
// a clear of ours; a data device the compositor ends.
#include <poll.h>
#include <signal.h>

#include <thread>

#include "wayland/wayland_fixture.h"

namespace ravelstash::testing {
namespace {

using ChangeTest = WaylandFixture;

TEST_P(ChangeTest, EveryCopyCountsOnceOurOwnIncluded) {
  // The counts below are compared with this base, so the test holds whatever value the count has
  // when it begins.
  const std::int64_t start = pasteboard->changeCount();
  EXPECT_EQ(pasteboard->changeCount(), start) << "no change, no count";

  ChildProcess first = startOwner({"--text", "text/plain", "one"});
  EXPECT_EQ(pasteboard->changeCount(), start + 1);

  // This write takes the clipboard from the first owner and must add exactly one: with a base of
  // 5, the copy made it 6 and the write makes it 7.
  pasteboard->writeObjects({{{"text/plain", Bytes(std::string_view("ours"))}}});
  const std::int64_t written = pasteboard->changeCount();
  EXPECT_EQ(written, start + 2) << "read right after the write, the count is the write's";
  // The replaced owner reports its loss, which shows that the write reached the compositor and did
  // not only raise our own count.
  EXPECT_TRUE(first.waitForLine("cancelled", kGenerous));

  ChildProcess second = startOwner({"--text", "text/plain", "two"});
  EXPECT_EQ(pasteboard->changeCount(), start + 3);
  pasteboard->clearContents();
  EXPECT_EQ(pasteboard->changeCount(), start + 4);
  EXPECT_TRUE(pasteboard->types().empty());
}

// ownerLeftAt answers for the change with the given count. An emptied clipboard looks the same
// whether its owner quit or we cleared it, so the empty type list alone cannot tell the two apart.
TEST_P(ChangeTest, OwnerQuittingIsToldFromOurClear) {
  ChildProcess owner = startOwner({"--text", "text/plain", "leaving"});
  const std::int64_t copied = pasteboard->changeCount();
  EXPECT_FALSE(pasteboard->ownerLeftAt(copied));
  owner.stop();  // SIGTERM
  const std::int64_t left = waitForChange(copied);
  EXPECT_TRUE(pasteboard->ownerLeftAt(left));
  EXPECT_TRUE(pasteboard->types().empty());

  ChildProcess next = startOwner({"--text", "text/plain", "next"});
  pasteboard->clearContents();
  // The clear is one change, so the count before it belongs to the copy "next": if cleared is 9,
  // the copy was 8. Neither may pass for an owner that left.
  const std::int64_t cleared = pasteboard->changeCount();
  EXPECT_FALSE(pasteboard->ownerLeftAt(cleared)) << "our own clear";
  EXPECT_FALSE(pasteboard->ownerLeftAt(cleared - 1)) << "a new copy";
}

// wl-copy as the owner (sway only: it speaks wlr-data-control alone).
using WlCopyChangeTest = WaylandFixture;

TEST_P(WlCopyChangeTest, KilledWlCopyLeftTheClipboard) {
  ChildProcess copy = copyWithWlCopy("application/x-test", "bytes");
  const std::int64_t copied = pasteboard->changeCount();
  // SIGKILL leaves the program no chance to give up the clipboard itself, so the change can only
  // come from its connection closing.
  copy.sendSignal(SIGKILL);
  EXPECT_TRUE(pasteboard->ownerLeftAt(waitForChange(copied)));
}

// The compositor ending our data device (the seat went): rs_test_compositor only.
using FinishedDeviceTest = WaylandFixture;

TEST_P(FinishedDeviceTest, PasteboardIsInertAfterwards) {
  const ChildProcess owner = startOwner({"--text", "text/plain", "before"});
  const std::int64_t before = pasteboard->changeCount();
  compositor->finishDevices();
  const auto deadline = Clock::now() + kGenerous;
  while (!log.find("ended the clipboard's data device") && Clock::now() < deadline) {
    // The wait is cut into slices of 50 ms, so the deadline is looked at even when no event
    // arrives.
    pollfd descriptor{pasteboard->fileDescriptor(), POLLIN, 0};
    poll(&descriptor, 1, 50);
    pasteboard->processEvents();
  }
  // The loop also ends at its deadline, so the log is asked once more before anything is concluded
  // from the device's end.
  ASSERT_TRUE(log.find("ended the clipboard's data device"));

  // A later copy is not seen, our writes claim nothing, and the connection stays whole.
  ChildProcess later({RS_WAYLAND_TEST_OWNER_PATH, "--text", "text/plain", "later"});
  // The owner's own "ready" line is the sign to wait for here, since our count is expected to
  // stand still.
  ASSERT_TRUE(later.waitForLine("ready", kGenerous));
  EXPECT_EQ(pasteboard->changeCount(), before);
  pasteboard->writeObjects({{{"text/plain", Bytes(std::string_view("ours"))}}});
  pasteboard->clearContents();
  EXPECT_FALSE(pasteboard->offerClipboardAsPrimary());
  EXPECT_EQ(pasteboard->changeCount(), before);
  EXPECT_TRUE(pasteboard->types().empty());
  EXPECT_TRUE(pasteboard->pasteboardItems().empty());
  // No exit status means that the later owner still runs: neither our write nor our clear took the
  // clipboard from it.
  EXPECT_FALSE(later.exitStatus()) << "its copy stands";
  EXPECT_FALSE(connection->broken());
}

INSTANTIATE_TEST_SUITE_P(, ChangeTest,
                         ::testing::Values(Compositor::sway, Compositor::swayWlr, Compositor::test),
                         compositorName);
INSTANTIATE_TEST_SUITE_P(, WlCopyChangeTest,
                         ::testing::Values(Compositor::sway, Compositor::swayWlr), compositorName);
INSTANTIATE_TEST_SUITE_P(, FinishedDeviceTest, ::testing::Values(Compositor::test), compositorName);

}  // namespace
}  // namespace ravelstash::testing
