// Serving our entry to requestors that ask in every way the protocol allows, and some it doesn't.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "x11/pasteboard_fixture.h"
#include "x11/raw_requestor.h"

namespace ravelstash::testing {
namespace {

using ::testing::ElementsAreArray;
using ServingTest = PasteboardFixture;

// Reads a format 32 property as atoms of four bytes each. The division drops an incomplete tail,
// so 7 bytes give one atom, and the copy avoids relying on the string's alignment.
std::vector<xcb_atom_t> atomsOf(const std::string& bytes) {
  std::vector<xcb_atom_t> atoms(bytes.size() / 4);
  std::memcpy(atoms.data(), bytes.data(), atoms.size() * 4);
  return atoms;
}

// Matches the whole line, prefix included, so the two reasons for dropping a transfer cannot be
// mistaken for each other.
bool loggedLine(const RecordingLog& log, const std::string& line) {
  return std::find(log.lines.begin(), log.lines.end(), line) != log.lines.end();
}

TEST_F(ServingTest, AnswersTimestampAndMultipleAndRefusesOlderRequests) {
  pasteboard->writeObjects({{{"text/plain", Bytes("plain")}, {"text/html", Bytes("<p>")}}});
  RawRequestor raw(*pasteboard);
  // The names are bound by position, so they must stay in the same order as the list passed to
  // atoms().
  const auto [timestamp, multiple, plain, html, unknown, into, p1, p2, p3, p4] = [&] {
    const auto a = raw.atoms({"TIMESTAMP", "MULTIPLE", "text/plain", "text/html", "x-test/unknown",
                              "_TEST_INTO", "_TEST_1", "_TEST_2", "_TEST_3", "_TEST_4"});
    return std::tuple{a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9]};
  }();

  ASSERT_EQ(raw.convert(timestamp, into), into);
  const auto time = raw.property(into);
  ASSERT_TRUE(time);
  ASSERT_EQ(time->format, 32);
  ASSERT_EQ(time->bytes.size(), 4u);
  xcb_timestamp_t ownedSince = 0;
  // The answer to TIMESTAMP is the time our ownership began, which the requests below use as their
  // boundary.
  std::memcpy(&ownedSince, time->bytes.data(), 4);

  {
    SCOPED_TRACE("requests by time");
    // One tick before the ownership began is refused, the very tick is accepted, and
    // XCB_CURRENT_TIME is accepted as well.
    EXPECT_EQ(raw.convert(plain, into, ownedSince - 1), XCB_ATOM_NONE);
    EXPECT_EQ(raw.convert(plain, into, ownedSince), into);
    EXPECT_EQ(raw.convert(plain, into, XCB_CURRENT_TIME), into);
    EXPECT_EQ(raw.property(into)->bytes, "plain");
  }
  {
    SCOPED_TRACE("MULTIPLE: pairs we cannot convert get None for their target");
    // Eleven atoms: five pairs and a stray one. Unknown types, a nested MULTIPLE and a pair
    // without a property each fail alone. The answer holds ten atoms: the first and last pairs are
    // unchanged, the three between have None as target, and the stray is gone.
    raw.setAtoms(into, raw.atom("ATOM_PAIR"),
                 {plain, p1, unknown, p2, multiple, p3, html, XCB_ATOM_NONE, html, p4, plain});
    ASSERT_EQ(raw.convert(multiple, into), into);
    const std::vector<xcb_atom_t> answered = {
        plain, p1, XCB_ATOM_NONE, p2, XCB_ATOM_NONE, p3, XCB_ATOM_NONE, XCB_ATOM_NONE, html, p4};
    EXPECT_THAT(atomsOf(raw.property(into)->bytes), ElementsAreArray(answered));
    EXPECT_EQ(raw.property(p1)->bytes, "plain");
    EXPECT_EQ(raw.property(p4)->bytes, "<p>");
    // A failed pair leaves its property unwritten, besides being marked in the list.
    EXPECT_FALSE(raw.property(p2));
  }
  {
    SCOPED_TRACE("MULTIPLE that is garbage is refused whole");
    // Seven bytes of format 8 cannot be a list of atom pairs, even though the type says ATOM_PAIR.
    raw.setProperty(into, raw.atom("ATOM_PAIR"), 8, "garbage");
    EXPECT_EQ(raw.convert(multiple, into), XCB_ATOM_NONE);
    // Read only to delete it, so the next request names a property that does not exist.
    raw.property(into, true);
    EXPECT_EQ(raw.convert(multiple, into), XCB_ATOM_NONE);  // no list at all
    EXPECT_EQ(raw.convert(multiple, XCB_ATOM_NONE), XCB_ATOM_NONE);
  }
  // None of it disturbed serving.
  EXPECT_EQ(raw.convert(html, into), into);
  EXPECT_EQ(raw.property(into)->bytes, "<p>");
}

TEST_F(ServingTest, NothingIsServedAfterAnotherCopy) {
  pasteboard->writeObjects({{{"text/plain", Bytes("ours")}}});
  RawRequestor raw(*pasteboard);
  // Remembered while we own the selection: once xclip takes over, the server no longer reports
  // this window as the owner.
  const xcb_window_t ours = raw.clipboardOwner();
  const xcb_atom_t plain = raw.atom("text/plain");
  const xcb_atom_t into = raw.atom("_TEST_INTO");
  // Shows that a request sent straight to our window works, so the later refusal must come from
  // the lost ownership.
  ASSERT_EQ(raw.requestFrom(ours, plain, into), into);

  const ChildProcess xclip = copyWithXclip("text/plain", "theirs");
  EXPECT_EQ(raw.requestFrom(ours, plain, into), XCB_ATOM_NONE);
  EXPECT_EQ(raw.convert(plain, into), into);
  EXPECT_EQ(raw.property(into)->bytes, "theirs");
}

TEST_F(ServingTest, IncrTransfersToRequestorsThatQuitOrStallAreDropped) {
  const Bytes large(randomBytes(20 << 20, 6));
  pasteboard->writeObjects({{{"x-test/large", large}}});
  const std::string gone =
      "pasteboard: Stopped serving clipboard type x-test/large: the "
      "requestor went away";
  const std::string stalled =
      "pasteboard: Stopped serving clipboard type x-test/large: the "
      "requestor stopped reading";
  {
    SCOPED_TRACE("a requestor that quits after the first chunk");
    RawRequestor raw(*pasteboard);
    const xcb_atom_t target = raw.atom("x-test/large");
    const xcb_atom_t into = raw.atom("_TEST_INTO");
    ASSERT_EQ(raw.convert(target, into), into);
    // Deleting the INCR property tells the owner to start sending, so this read both checks the
    // announcement and sets the transfer going.
    ASSERT_EQ(raw.property(into, true)->type, raw.atom("INCR"));
    ASSERT_TRUE(raw.waitForNewValue(into));
    raw.deleteAndVanish(into);  // we answer the deletion with a chunk for a window now gone
    EXPECT_TRUE(serveUntil([&] { return loggedLine(log, gone); }));
  }
  {
    SCOPED_TRACE("a requestor that stops reading");
    RawRequestor raw(*pasteboard);
    const xcb_atom_t target = raw.atom("x-test/large");
    const xcb_atom_t into = raw.atom("_TEST_INTO");
    ASSERT_EQ(raw.convert(target, into), into);
    // The transfer is started as before, but the first chunk is never deleted, so the owner gets
    // no signal to send the next.
    ASSERT_EQ(raw.property(into, true)->type, raw.atom("INCR"));
    EXPECT_TRUE(serveUntil([&] { return loggedLine(log, stalled); }));
  }
  // After two dropped transfers the same entry must still reach a well-behaved requestor complete.
  const Output output = pasteWithXclip("x-test/large");
  EXPECT_EQ(output.bytes.size(), large.size());
  EXPECT_TRUE(output.bytes == large.view());
}

}  // namespace
}  // namespace ravelstash::testing
