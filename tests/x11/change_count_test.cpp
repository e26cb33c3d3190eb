// The change count: one step per new owner and per owner that leaves, none otherwise.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>

#include "x11/pasteboard_fixture.h"
#include "x11/xvfb_server.h"

namespace ravelstash::testing {
namespace {

using ::testing::IsEmpty;
using ChangeCountTest = PasteboardFixture;

TEST_F(ChangeCountTest, EachCopyAndEachOwnerLeavingIsOneChange) {
  const std::int64_t start = pasteboard->changeCount();
  EXPECT_EQ(pasteboard->changeCount(), start) << "reading the count changed it";

  const ChildProcess first = copyWithXclip("text/plain", "one");
  EXPECT_EQ(pasteboard->changeCount(), start + 1);
  EXPECT_EQ(read("text/plain"), "one");
  EXPECT_EQ(pasteboard->changeCount(), start + 1) << "reading the content changed the count";

  ChildProcess second = copyWithXclip("text/plain", "two");  // the first owner quits quietly
  EXPECT_EQ(pasteboard->changeCount(), start + 2);

  second.stop();
  EXPECT_EQ(waitForChange(start + 2), start + 3);
  EXPECT_THAT(pasteboard->types(), IsEmpty());
  EXPECT_THAT(pasteboard->pasteboardItems(), IsEmpty());
  EXPECT_FALSE(pasteboard->ownerLeftAt(start + 2)) << "a new owner taken for one that left";
  EXPECT_TRUE(pasteboard->ownerLeftAt(start + 3));

  // A program that empties the clipboard on purpose has not left.
  const ChildProcess third = copyWithXclip("text/plain", "three");
  auto other = X11Pasteboard::open("");
  ASSERT_NE(other, nullptr);
  other->clearContents();
  EXPECT_EQ(waitForChange(start + 4), start + 5);
  EXPECT_FALSE(pasteboard->ownerLeftAt(start + 5));
}

TEST_F(ChangeCountTest, ContentIsValidOnlyUntilItChanges) {
  const ChildProcess first = copyWithXclip("text/plain", "one");
  const auto items = pasteboard->pasteboardItems();
  ASSERT_EQ(items.size(), 1u);

  const ChildProcess second = copyWithXclip("text/plain", "two");
  EXPECT_FALSE(items.front()->dataForType("text/plain", 1 << 20))
      << "an item of the old content read the new owner's data";
  EXPECT_EQ(read("text/plain"), "two");
}

TEST(X11PasteboardConnection, IsNullWithoutADisplay) {
  RecordingLog log;
  setLogChannel(&log);
  EXPECT_EQ(X11Pasteboard::open("/nonexistent/socket:0"), nullptr);
  setLogChannel(nullptr);
  EXPECT_THAT(log.lines, ::testing::Contains("pasteboard: Cannot connect to the X display"));
}

// The server going away (a session ending) leaves every call answering at once, empty-handed.
TEST(X11PasteboardConnection, OutlivesItsServer) {
  auto server = std::make_unique<XvfbServer>();
  auto pasteboard = X11Pasteboard::open(server->display());
  ASSERT_NE(pasteboard, nullptr);
  pasteboard->writeObjects({{{"text/plain", Bytes("ours")}}});
  const std::int64_t count = pasteboard->changeCount();
  server.reset();

  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(pasteboard->changeCount(), count);
  pasteboard->clearContents();
  pasteboard->writeObjects({{{"text/plain", Bytes("again")}}});
  pasteboard->processEvents();
  for (const auto& item : pasteboard->pasteboardItems()) {
    EXPECT_FALSE(item->dataForType("text/plain", 1 << 20));
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

// A server without XFixes reports no changes: they are found by asking for the owner, the
// monitor looks every half second, and background captures still read. (Xvfb without XFixes
// aborts when a client disconnects, so the other program here is a connection of our own.)
TEST(X11PasteboardConnection, WithoutXFixesChangesAreFoundByAskingForTheOwner) {
  XvfbServer server({"-extension", "XFIXES"});
  RecordingLog log;
  setLogChannel(&log);
  auto pasteboard = X11Pasteboard::open(server.display());
  auto other = X11Pasteboard::open(server.display());
  ASSERT_NE(pasteboard, nullptr);
  ASSERT_NE(other, nullptr);
  EXPECT_NE(log.find("no XFixes extension"), nullptr);
  EXPECT_EQ(pasteboard->observeChanges([] {}), nullptr);
  const std::int64_t start = pasteboard->changeCount();
  EXPECT_EQ(pasteboard->changeCount(), start);

  other->writeObjects({{{"UTF8_STRING", Bytes("theirs")}}});
  EXPECT_EQ(pasteboard->changeCount(), start + 1);

  std::optional<Bytes> read;
  const auto capture = pasteboard->readInBackground([&](PasteboardContent& content) {
    for (const auto& item : content.pasteboardItems()) read = item->dataForType("UTF8_STRING", 100);
    return std::function<void()>([] {});
  });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  bool delivered = false;
  while (!delivered && std::chrono::steady_clock::now() < deadline) {
    pollfd descriptors[] = {{pasteboard->captureDescriptor(), POLLIN, 0},
                            {other->fileDescriptor(), POLLIN, 0}};
    poll(descriptors, 2, 100);
    other->processEvents();  // the other program answers the capture's requests
    delivered = (descriptors[0].revents & POLLIN) != 0;
  }
  pasteboard->deliverCaptures();
  ASSERT_TRUE(read);
  EXPECT_EQ(read->view(), "theirs");

  pasteboard->writeObjects({{{"text/plain", Bytes("ours")}}});
  EXPECT_EQ(pasteboard->changeCount(), start + 2) << "our own write counts, known at once";
  // Emptied by a program whose window is still there: cleared on purpose, not left.
  other->clearContents();
  EXPECT_EQ(pasteboard->changeCount(), start + 3);
  EXPECT_FALSE(pasteboard->ownerLeftAt(start + 3));
  setLogChannel(nullptr);
}

}  // namespace
}  // namespace ravelstash::testing
