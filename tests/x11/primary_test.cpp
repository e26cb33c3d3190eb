// Offering our clipboard entry as PRIMARY too, for the programs that paste that selection.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>

#include <sstream>

#include "x11/pasteboard_fixture.h"

namespace ravelstash::testing {
namespace {

using ::testing::IsSupersetOf;

using PrimaryTest = PasteboardFixture;

// Pastes small text, a 3000-byte value and a 2 MiB one through PRIMARY, so that both short and
// chunked transfers are compared byte for byte.
TEST_F(PrimaryTest, ServesTheClipboardEntryByteForByteAndIsNoClipboardChange) {
  int reported = 0;
  const CancellationHandle observation = pasteboard->observeChanges([&] { ++reported; });
  const Bytes png(randomBytes(3000, 7));
  const Bytes large(randomBytes(2 << 20, 8));  // served through INCR
  pasteboard->clearContents();
  pasteboard->writeObjects({{{"text/plain;charset=utf-8", Bytes("h\xc3\xa9llo\nworld")},
                             {"image/png", png},
                             {"application/x-large", large}}});
  const std::int64_t written = pasteboard->changeCount();
  // The clear and the write above may have been reported; from here on, only the offer and the
  // pastes could raise this.
  reported = 0;

  ASSERT_TRUE(pasteboard->offerClipboardAsPrimary());
  EXPECT_EQ(pasteboard->changeCount(), written);
  EXPECT_EQ(pasteWithXclip("text/plain;charset=utf-8", "primary").bytes, "h\xc3\xa9llo\nworld");
  EXPECT_EQ(pasteWithXclip("image/png", "primary").bytes, png.view());
  EXPECT_EQ(pasteWithXclip("application/x-large", "primary").bytes, large.view());
  std::vector<std::string> targets;
  std::istringstream lines(pasteWithXclip("TARGETS", "primary").bytes);
  for (std::string line; std::getline(lines, line);) targets.push_back(line);
  // A superset, because the owner may list further targets of its own beside the entry's types.
  EXPECT_THAT(targets, IsSupersetOf({"TARGETS", "text/plain;charset=utf-8", "image/png",
                                     "application/x-large"}));
  EXPECT_EQ(pasteWithXclip("image/png").bytes, png.view()) << "the clipboard is served as ever";
  // Neither the offer nor the five pastes since may have moved the count.
  EXPECT_EQ(pasteboard->changeCount(), written);
  EXPECT_EQ(reported, 0);
  EXPECT_EQ(read("text/plain;charset=utf-8"), "h\xc3\xa9llo\nworld");

  // Clearing the clipboard takes the entry off PRIMARY too.
  pasteboard->clearContents();
  // With no owner left to answer, xclip exits with a failure status.
  EXPECT_NE(pasteWithXclip("text/plain;charset=utf-8", "primary").exitStatus, 0);
}

TEST_F(PrimaryTest, OnlyOurOwnEntryIsOfferedAndAnotherPrimaryOwnerIsLeftAlone) {
  pasteboard->writeObjects({{{"UTF8_STRING", Bytes("ours")}}});
  // Our entry is replaced before the offer, so the clipboard now belongs to another program. The
  // offer must be refused, and PRIMARY must stay without an owner. The child is kept in a variable
  // so that it lasts through these checks.
  const ChildProcess other = copyWithXclip("UTF8_STRING", "someone else's");
  EXPECT_FALSE(pasteboard->offerClipboardAsPrimary());
  EXPECT_NE(pasteWithXclip("UTF8_STRING", "primary").exitStatus, 0) << "nobody owned PRIMARY";

  // A selection the user made elsewhere after our offer survives our next clearing.
  pasteboard->clearContents();
  pasteboard->writeObjects({{{"UTF8_STRING", Bytes("ours again")}}});
  ASSERT_TRUE(pasteboard->offerClipboardAsPrimary());
  // Started directly because copyWithXclip() takes the clipboard and waits for its change count,
  // whereas this child takes PRIMARY.
  ChildProcess selection(
      {"xclip", "-quiet", "-selection", "primary", "-i", writeFile("selection", "selected text")},
      true);
  // Pasting is the only sign used here that the child has taken over. Until then a paste may still
  // return "ours again", so it is repeated until the new text appears.
  ASSERT_TRUE(serveUntil(
      [&] { return pasteWithXclip("UTF8_STRING", "primary").bytes == "selected text"; }));
  // Our clearing must give up only what we still own: PRIMARY has passed to xclip by now, so its
  // text must still paste.
  pasteboard->clearContents();
  EXPECT_EQ(pasteWithXclip("UTF8_STRING", "primary").bytes, "selected text");
}

}  // namespace
}  // namespace ravelstash::testing
