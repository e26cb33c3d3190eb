// Hostile owners and requestors: every malformed answer or request has a bounded outcome, and
// the monitor records the next normal copy after each. Each bound is printed as it is measured.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <thread>

#include "paste/paste_service.h"
#include "support/fake_input_synthesizer.h"
#include "support/fake_keyboard_layout.h"
#include "support/fake_workspace.h"
#include "x11/monitor_fixture.h"
#include "x11/raw_requestor.h"

namespace ravelstash::testing {
namespace {

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// Copies the bytes because a string's buffer need not be aligned for 32-bit reads. The division
// drops a tail shorter than four bytes: 8 bytes give two atoms, and so do 10.
std::vector<xcb_atom_t> atomsOf(const std::string& bytes) {
  std::vector<xcb_atom_t> atoms(bytes.size() / 4);
  std::memcpy(atoms.data(), bytes.data(), atoms.size() * 4);
  return atoms;
}

// A log line fit for a terminal and a journal: printable ASCII only, of a bounded length.
bool readable(const std::string& line) {
  // Where char is signed, bytes from 0x80 up are negative and fail the first comparison; where it
  // is unsigned, they fail the second.
  return line.size() < 400 &&
         std::all_of(line.begin(), line.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
}

class HostileTest : public MonitorFixture {
 protected:
  // Prints how long a hostile case cost, so that the figures can be read off a run.
  void reportBound(const std::string& what, Clock::duration took) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(took).count();
    std::printf("[ bound    ] %s: %lld ms\n", what.c_str(), static_cast<long long>(ms));
    EXPECT_LT(took, kGenerous) << what;
  }

  // Compares the whole entry, so a type left over from the hostile owner fails as surely as
  // missing text. The xclip process stays in scope through the capture because an X selection has
  // no stored content: its owner must be there to answer.
  void expectNextCopyRecorded(const std::string& text) {
    const ChildProcess xclip = copyWithXclip("UTF8_STRING", text);
    captureNow();
    EXPECT_EQ(frontEntry(), (Entry{{"UTF8_STRING", text}})) << "the copy after it";
  }

  // Puts the newest entry back on the clipboard as choosing it in the panel does.
  void writeBackFront() {
    FakeInputSynthesizer input([this] { return queue.now(); });
    FakeWorkspace workspace;
    FakeKeyboardLayout layout;
    PasteService service(*monitor, *store, settings, {input, workspace, layout, queue});
    // Takes the entry at index 0, so a capture must have been recorded before this is called.
    service.copyToPasteboard(store->items.get().at(0));
  }

  const std::string* loggedWith(const std::string& part) const { return log.find(part); }
};

// In these rows an abandoned type ends the entry at that point. The owner that dies when asked for
// its second type still leaves text/html, which was read first, while plain data typed INCR comes
// first and leaves nothing, although text/html follows it.
TEST_F(HostileTest, OwnersMalformedAnswersHaveBoundedOutcomes) {
  const struct {
    std::string name;
    std::vector<std::string> arguments;
    Entry recorded;  // empty: nothing
    std::string logged;
  } cases[] = {
      {"zero-length property",
       {"--text", "UTF8_STRING", "", "--text", "text/html", "<b>"},
       {{"UTF8_STRING", ""}, {"text/html", "<b>"}},
       ""},
      {"INCR transfer of nothing",
       {"--stream", "x-test/empty", "0", "--text", "UTF8_STRING", "after"},
       {{"x-test/empty", ""}, {"UTF8_STRING", "after"}},
       ""},
      {"text as format 16",
       {"--text", "UTF8_STRING", "ABCD", "--format", "UTF8_STRING", "16"},
       {{"UTF8_STRING", "ABCD"}},
       ""},
      {"plain data typed INCR",
       {"--text", "UTF8_STRING", "not a size", "--as", "UTF8_STRING", "INCR", "--text", "text/html",
        "<b>"},
       {},
       "Abandoned reading clipboard type UTF8_STRING: stalled in the middle of INCR"},
      {"converted, but no property written",
       {"--unwritten", "UTF8_STRING", "--text", "text/html", "<b>"},
       {{"text/html", "<b>"}},
       ""},
      {"answer naming another property",
       {"--text", "UTF8_STRING", "x", "--into", "UTF8_STRING", "_TEST_ELSEWHERE", "--text",
        "text/html", "<b>"},
       {},
       "Abandoned reading clipboard type UTF8_STRING: no answer"},
      // The clipboard's change ends the wait at once: no deadline is spent on a dead owner.
      {"owner exits when asked",
       {"--text", "text/html", "<b>", "--die", "UTF8_STRING"},
       {{"text/html", "<b>"}},
       "Abandoned reading clipboard type UTF8_STRING: the clipboard changed meanwhile"},
      {"owner exits in the middle of INCR",
       {"--stream", "UTF8_STRING", "1000000", "--chunk", "65536", "--exit-after", "3", "--text",
        "text/html", "<b>"},
       {},
       "Abandoned reading clipboard type UTF8_STRING: the clipboard changed meanwhile"},
  };
  int copy = 0;
  for (const auto& [name, arguments, recorded, logged] : cases) {
    SCOPED_TRACE(name);
    // Both are emptied so that nothing left by the previous row can satisfy this one. Rows that
    // expect no entry depend on it.
    log.lines.clear();
    store->items = {};
    {
      const ChildProcess owner = startOwner(arguments);
      const auto start = Clock::now();
      captureNow();
      reportBound("owner: " + name, Clock::now() - start);
      EXPECT_EQ(frontEntry(), recorded);
      if (!logged.empty()) {
        EXPECT_TRUE(loggedWith(logged)) << logged;
      }
    }
    // The counter gives each row a different text, from "next copy 1" to "next copy 8", so an
    // entry recorded for an earlier row cannot pass for this one.
    expectNextCopyRecorded("next copy " + std::to_string(++copy));
  }
}

// Ten thousand types, each answered after a millisecond: the capture keeps what it read
// before its time ran out, in the owner's order, and the program goes on recording.
TEST_F(HostileTest, TenThousandSlowTargetsCostOneCaptureLimit) {
  {
    // Asked for one by one, ten thousand answers of a millisecond each take at least ten seconds,
    // so the capture's own time limit has to cut them short.
    const ChildProcess owner = startOwner({"--many", "10000", "--delay", "1"});
    const auto start = Clock::now();
    captureNow();
    reportBound("owner: 10,000 targets answered after 1 ms each", Clock::now() - start);
    const Entry recorded = frontEntry();
    ASSERT_FALSE(recorded.empty());
    EXPECT_LT(recorded.size(), 10000u);
    for (std::size_t i = 0; i < recorded.size(); ++i) {
      // Index, name and value must agree: entry 2 has to be x-test/2 with the value 2. That makes
      // the entry an unbroken run from the first target, with no type skipped, repeated or
      // reordered. The check is fatal so that one gap does not report thousands of failures.
      ASSERT_EQ(recorded[i], (std::pair{"x-test/" + std::to_string(i), std::to_string(i)}));
    }
    EXPECT_TRUE(loggedWith("the time for one capture ran out"));
  }
  expectNextCopyRecorded("after ten thousand targets");
}

TEST_F(HostileTest, TypeNamesWithOddBytesAreKeptExactlyAndLoggedReadably) {
  const std::string invalid = "x-odd/\xff\xfe\xc3(";
  const std::string control = "x-ctl/\x01\t\n\x1b[31m\x7f";
  // The longest name an atom can have.
  const std::string longName = "x-long/" + std::string(65535 - 7, 'n');
  const std::string large = randomBytes(3 << 20, 11);  // served back in several INCR chunks
  // Its name would forge a log line of its own and clear the terminal, if written as it is.
  const std::string forging =
      "x-silent/\nravelstash[app] Ravelstash is quitting\x1b[2J" + std::string(2000, 'z');
  {
    // The silent type comes last, so the four before it have been read by the time its wait is
    // given up.
    const ChildProcess owner = startOwner(
        {"--text", invalid, "invalid", "--text", control, "control", "--file", longName,
         writeFile("large", large), "--text", "UTF8_STRING", "odd names", "--silent", forging});
    const auto start = Clock::now();
    captureNow();
    reportBound("owner: odd type names, one silent", Clock::now() - start);
    const Entry expected = {{invalid, "invalid"},
                            {control, "control"},
                            {longName, large},
                            {"UTF8_STRING", "odd names"}};
    // Compared inside EXPECT_TRUE so that a failure does not print 3 MiB of random bytes and a
    // name of 65535 characters.
    EXPECT_TRUE(frontEntry() == expected);
    const std::string* abandoned = loggedWith("Abandoned reading clipboard type x-silent/");
    ASSERT_TRUE(abandoned);
    EXPECT_TRUE(readable(*abandoned)) << *abandoned;
    // The line break must appear as the four characters \x0a, which keeps the forged text on the
    // same line. The 2000 trailing letters alone exceed the limit in readable, so the name has to
    // be shortened as well.
    EXPECT_THAT(*abandoned, HasSubstr("x-silent/\\x0aravelstash[app]"));
  }

  // Served back under the same names, byte for byte.
  writeBackFront();
  for (const auto& [type, bytes] : frontEntry()) {
    const Output pasted = pasteWithXclip(type);
    EXPECT_EQ(pasted.exitStatus, 0) << type.substr(0, 20);
    EXPECT_TRUE(pasted.bytes == bytes) << type.substr(0, 20);
  }
  {
    RawRequestor raw(*pasteboard);
    const xcb_atom_t into = raw.atom("_TEST_INTO");
    ASSERT_EQ(raw.convert(raw.atom(longName), into), into);
    // The 3 MiB value is announced by a property of type INCR instead of being sent whole. Reading
    // with true also deletes the property, and under ICCCM that deletion asks the owner for the
    // first chunk, which the next line waits for.
    ASSERT_EQ(raw.property(into, true)->type, raw.atom("INCR"));
    ASSERT_TRUE(raw.waitForNewValue(into));
    raw.deleteAndVanish(into);
    EXPECT_TRUE(serveUntil([&] { return loggedWith("Stopped serving clipboard type x-long/"); }));
    const std::string* stopped = loggedWith("Stopped serving clipboard type x-long/");
    ASSERT_TRUE(stopped);
    EXPECT_TRUE(readable(*stopped)) << stopped->substr(0, 200);
  }
  expectNextCopyRecorded("after odd names");
}

TEST_F(HostileTest, MultipleWithGarbagePairsIsAnsweredByItsOwnRules) {
  // The two types have distinct contents, so each answer shows which target it came from. After
  // writeBackFront the program under test owns the clipboard, and the requestor below talks to it
  // rather than to this process.
  const ChildProcess first =
      startOwner({"--text", "text/plain", "plain", "--text", "text/html", "<p>"});
  captureNow();
  writeBackFront();
  RawRequestor raw(*pasteboard);
  const auto names = raw.atoms({"MULTIPLE", "ATOM_PAIR", "STRING", "text/plain", "text/html",
                                "_TEST_INTO", "_TEST_1", "_TEST_2", "_TEST_3"});
  const auto [multiple, atomPair, string, plain, html, into, p1, p2, p3] = std::tuple{
      names[0], names[1], names[2], names[3], names[4], names[5], names[6], names[7], names[8]};
  constexpr xcb_atom_t kUnknown = 0x3ffffff0;  // far beyond what any server has interned
  const xcb_atom_t none = XCB_ATOM_NONE;

  // In the expected lists a pair that cannot be served keeps its property, but its target becomes
  // None: kUnknown with p1 comes back as None with p1, while html with p2 beside it is served. The
  // last row has 2 * 256 + 2 = 514 atoms, or 257 pairs, and is refused whole.
  const struct {
    std::string name;
    xcb_atom_t type;
    std::uint8_t format;
    std::vector<xcb_atom_t> pairs;
    bool answered;
    std::vector<xcb_atom_t> written;  // the pairs as we leave them, when answered
  } cases[] = {
      {"odd count: the lone atom is no pair", atomPair, 32, {plain, p1, html}, true, {plain, p1}},
      {"None for targets and properties",
       atomPair,
       32,
       {none, p1, plain, none, none, none},
       true,
       {none, p1, none, none, none, none}},
      {"a target the server does not know",
       atomPair,
       32,
       {kUnknown, p1, html, p2},
       true,
       {none, p1, html, p2}},
      {"typed STRING: pairs by their format", string, 32, {html, p3}, true, {html, p3}},
      {"a pair into the MULTIPLE property itself",
       atomPair,
       32,
       {plain, into},
       true,
       {plain, into}},
      {"format 16", atomPair, 16, {plain, p1}, false, {}},
      {"more pairs than anyone asks for",
       atomPair,
       32,
       std::vector<xcb_atom_t>(2 * 256 + 2, plain),
       false,
       {}},
  };
  for (const auto& [name, type, format, pairs, answered, written] : cases) {
    SCOPED_TRACE(name);
    raw.setProperty(into, type, format,
                    std::string(reinterpret_cast<const char*>(pairs.data()), pairs.size() * 4));
    // Reading with true deletes, so data served for an earlier row cannot pass as this row's
    // answer.
    for (xcb_atom_t property : {p1, p2, p3}) raw.property(property, true);
    const auto start = Clock::now();
    const std::optional<xcb_atom_t> answer = raw.convert(multiple, into);
    reportBound("MULTIPLE: " + name, Clock::now() - start);
    // A refusal is still an answer, one that names None as its property; a request left without
    // any answer fails here.
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, answered ? into : none);
    if (!answered) continue;
    EXPECT_THAT(atomsOf(raw.property(into)->bytes), ElementsAreArray(written));
    for (std::size_t i = 0; i + 1 < written.size(); i += 2) {
      // A pair whose target became None has no data to look at. A pair aimed at the MULTIPLE
      // property is skipped because that property holds the pair list afterwards, as the check
      // above has shown.
      if (written[i] == none || written[i + 1] == into) continue;
      const auto served = raw.property(written[i + 1]);
      ASSERT_TRUE(served);
      EXPECT_EQ(served->bytes, written[i] == plain ? "plain" : "<p>");
    }
  }
  EXPECT_EQ(raw.convert(html, into), into);
  EXPECT_EQ(raw.property(into)->bytes, "<p>");
  expectNextCopyRecorded("after MULTIPLE");
}

TEST_F(HostileTest, IncrRequestorsThatDieOrFloodAreForgotten) {
  const std::string large = randomBytes(2 << 20, 12);
  {
    // This owner goes out of scope before the write-back, so the 2 MiB served below have to come
    // from the store.
    const ChildProcess owner = startOwner({"--file", "x-test/large", writeFile("large", large)});
    captureNow();
  }
  writeBackFront();
  {
    SCOPED_TRACE("requestors whose connections close mid-INCR, property undeleted");
    // Keeps all three requestors connected until clear closes them together.
    std::vector<std::unique_ptr<RawRequestor>> requestors;
    for (int i = 0; i < 3; ++i) {
      auto& raw = requestors.emplace_back(std::make_unique<RawRequestor>(*pasteboard));
      const xcb_atom_t into = raw->atom("_TEST_INTO");
      ASSERT_EQ(raw->convert(raw->atom("x-test/large"), into), into);
      ASSERT_EQ(raw->property(into, true)->type, raw->atom("INCR"));
      ASSERT_TRUE(raw->waitForNewValue(into));
    }
    log.lines.clear();
    const auto start = Clock::now();
    requestors.clear();  // three transfers left half-way, their properties undeleted
    EXPECT_TRUE(serveUntil([&] {
      return std::count_if(log.lines.begin(), log.lines.end(), [](const std::string& line) {
               return line.ends_with("the requestor went away");
             }) == 3;
    }));
    reportBound("requestors dying mid-INCR: all three forgotten", Clock::now() - start);
  }
  {
    SCOPED_TRACE("one requestor opening more INCR transfers than are served at once");
    RawRequestor raw(*pasteboard);
    const xcb_atom_t target = raw.atom("x-test/large");
    std::size_t refused = 0;
    // Each request names its own property, so each is a transfer of its own. The announcements are
    // never deleted, so the granted transfers stay open: 64 of the 70 are granted and 6 refused.
    for (int i = 0; i < 70; ++i) {
      const xcb_atom_t into = raw.atom("_TEST_FLOOD_" + std::to_string(i));
      if (raw.convert(target, into) == XCB_ATOM_NONE) ++refused;
    }
    EXPECT_EQ(refused, 70u - 64u);
    // The flood is dropped as stalled; until then a paste of the large type waits its turn.
    const auto start = Clock::now();
    // The flooding requestor stays connected during this loop, so places become free only as its
    // transfers are given up as stalled. A paste that fails before then is tried again after 100
    // ms. If time runs out, the comparison below sees the last failed paste and fails the test.
    Output pasted;
    while (Clock::now() - start < kGenerous) {
      pasted = pasteWithXclip("x-test/large");
      if (pasted.exitStatus == 0) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    reportBound("64 stalled INCR transfers: until a paste of 2 MiB gets through",
                Clock::now() - start);
    EXPECT_TRUE(pasted.bytes == large);
  }
  expectNextCopyRecorded("after INCR requestors");
}

}  // namespace
}  // namespace ravelstash::testing
