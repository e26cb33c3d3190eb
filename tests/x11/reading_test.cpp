// Reading what another process copied: types, bytes, INCR, budgets and owners that misbehave.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/sanitizers.h"
#include "x11/pasteboard_fixture.h"

namespace ravelstash::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ReadingTest = PasteboardFixture;

// The 64-bit type carries into each product built from it: 20 * kMiB is 20,971,520 bytes.
constexpr std::int64_t kMiB = 1 << 20;

bool logged(const RecordingLog& log, const std::string& part) { return log.find(part) != nullptr; }

// Kilobytes of a /proc/self/status field.
std::int64_t statusKiB(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    // The colon is part of the match, so a field cannot match a longer name that merely starts
    // alike. stoll skips the blanks before the number and stops at the unit: "VmRSS:   5120 kB"
    // gives 5120.
    if (line.starts_with(field + ":")) return std::stoll(line.substr(field.size() + 1));
  }
  // Reached when no line carries the field, and also when the file did not open, since the loop
  // then never runs.
  return -1;
}

TEST_F(ReadingTest, XclipCopyKeepsItsTypeAndBytes) {
  // The length is given because the text holds a NUL in its middle, where a plain C string would
  // end after 13 bytes. The 20 bytes are the 19 written characters plus the literal's own
  // terminator, so a trailing NUL has to survive as well.
  const std::string html("<b>h\xc3\xa9llo</b>\0tail\n", 20);
  const ChildProcess xclip = copyWithXclip("text/html", html);

  EXPECT_THAT(pasteboard->types(), ElementsAre("text/html"));
  EXPECT_EQ(read("text/html"), html);
}

TEST_F(ReadingTest, OwnersOfferIsReadInItsOrderWithoutProtocolTargets) {
  const std::string png = randomBytes(5000, 1);
  // Protocol names are scattered between the data types on purpose: a filter that only trimmed the
  // ends of the list, or that changed the order of the rest, would fail here.
  const ChildProcess owner = startOwner({
      "--list",
      "TARGETS",
      "--text",
      "text/plain;charset=utf-8",
      "h\xc3\xa9llo",  //
      "--list",
      "MULTIPLE",
      "--file",
      "image/png",
      writeFile("png", png),  //
      "--list",
      "SAVE_TARGETS",
      "--text",
      "TEXT",
      "compound",
      "--as",
      "TEXT",
      "COMPOUND_TEXT",
      "--refuse",
      "text/html",
      "--list",
      "TIMESTAMP",  //
      "--text",
      "x-test/words",
      "ABCDEFGH",
      "--format",
      "x-test/words",
      "32",  //
      "--list",
      "text/plain;charset=utf-8",
      "--list",
      "INCR",
      "--list",
      "DELETE",  //
      "--list",
      "INSERT_SELECTION",
      "--list",
      "INSERT_PROPERTY",
  });

  // Duplicates stay: text/plain;charset=utf-8 is listed twice and comes back twice, first and
  // last. text/html stays too, because its refusal shows only once its bytes are asked for.
  const std::vector<std::string> offered = {
      "text/plain;charset=utf-8", "image/png", "TEXT", "text/html", "x-test/words",
      "text/plain;charset=utf-8"};
  EXPECT_EQ(pasteboard->types(), offered);
  EXPECT_EQ(itemTypes(), offered);

  const struct {
    std::string type;
    std::optional<std::string> bytes;
  } expected[] = {
      {"text/plain;charset=utf-8", "h\xc3\xa9llo"},
      {"image/png", png},
      {"TEXT", "compound"},          // typed COMPOUND_TEXT, as xterm does: still the data
      {"text/html", std::nullopt},   // offered, then refused
      {"x-test/words", "ABCDEFGH"},  // format 32: the bytes as they are stored
  };
  const auto items = pasteboard->pasteboardItems();
  ASSERT_EQ(items.size(), 1u);
  for (const auto& [type, bytes] : expected) {
    // One MiB is far above every value here, so a missing result can only come from the owner's
    // refusal and not from the budget.
    const std::optional<Bytes> data = items.front()->dataForType(type, kMiB);
    // Comparing optionals keeps "no data" apart from "data of length zero".
    EXPECT_EQ(data ? std::optional<std::string>(data->view()) : std::nullopt, bytes) << type;
  }
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(ReadingTest, TwentyMebibytesComeThroughIncrByteForByte) {
  const std::string large = randomBytes(20 * kMiB, 2);
  const ChildProcess xclip = copyWithXclip("application/octet-stream", large);

  // The limit passed equals the size of the data, so a transfer that exactly fills it must still
  // be delivered.
  const std::optional<std::string> data = read("application/octet-stream", 20 * kMiB);
  ASSERT_TRUE(data);
  EXPECT_EQ(data->size(), large.size());
  // Compared inside EXPECT_TRUE so that a mismatch does not make the test print two 20 MiB
  // strings; the size check above gives the readable hint.
  EXPECT_TRUE(*data == large);
}

TEST_F(ReadingTest, DataOverTheBudgetIsDroppedWithoutBeingHeld) {
  if (kAddressSanitizer) GTEST_SKIP() << "the sanitizer's quarantine holds what the code freed";
  const ChildProcess owner = startOwner({"--stream", "x-test/huge", std::to_string(300 * kMiB)});
  // The items are fetched before the measurement starts, which keeps the cost of listing the types
  // out of it.
  const auto items = pasteboard->pasteboardItems();
  ASSERT_EQ(items.size(), 1u);

  std::ofstream("/proc/self/clear_refs") << "5";  // restarts the peak (VmHWM) from here
  // Taken after the peak was restarted, so the peak minus this value is the growth caused by the
  // one read that follows.
  const std::int64_t before = statusKiB("VmRSS");
  EXPECT_FALSE(items.front()->dataForType("x-test/huge", 20 * kMiB));
  // 50 * 1024 KiB is 50 MiB: room for the 20 MiB budget and some overhead, yet far below the 300
  // MiB that pass through.
  EXPECT_LT(statusKiB("VmHWM") - before, 50 * 1024) << "KiB held while dropping 300 MiB";
}

TEST_F(ReadingTest, DataOverTheBudgetIsReadToItsEndAndTheOwnerServesOn) {
  // Two sizes for two ways of dropping: 40 MiB travels as INCR, while 2 MiB stays under the
  // owner's 8 MiB INCR threshold and arrives as one property. Both exceed the 1 MiB budget used
  // below.
  ChildProcess owner = startOwner({
      "--stream",
      "x-test/incr",
      std::to_string(40 * kMiB),  //
      "--file",
      "x-test/single",
      writeFile("single", randomBytes(2 * kMiB, 3)),  //
      "--incr-above",
      std::to_string(8 * kMiB),
      "--text",
      "text/plain",
      "after",
  });
  const auto items = pasteboard->pasteboardItems();
  ASSERT_EQ(items.size(), 1u);

  EXPECT_FALSE(items.front()->dataForType("x-test/incr", kMiB));
  // Dropping an INCR transfer halfway would leave owners like xclip refusing later readers.
  EXPECT_TRUE(owner.waitForLine("complete x-test/incr", kGenerous));
  // A single property needs no such care: it is dropped unread.
  EXPECT_FALSE(items.front()->dataForType("x-test/single", kMiB));

  // A third read from the same owner shows that neither dropped transfer left it, or us, stuck
  // halfway.
  const std::optional<Bytes> after = items.front()->dataForType("text/plain", kMiB);
  ASSERT_TRUE(after);
  EXPECT_EQ(after->view(), "after");
  EXPECT_TRUE(log.lines.empty());
}

// An owner that stops answering costs about one deadline per copy, however many types it
// offers, and the next copy is read as usual.
TEST_F(ReadingTest, OwnersThatStopAnsweringCostAboutOneDeadline) {
  const std::string incr = std::to_string(50 * kMiB);
  // Six more types that never answer. Appended to a case whose first type fails, they make seven,
  // so a deadline paid per type would be paid seven times and break the time limit below.
  const std::vector<std::string> silentTypes = {"--silent", "x-test/a", "--silent", "x-test/b",
                                                "--silent", "x-test/c", "--silent", "x-test/d",
                                                "--silent", "x-test/e", "--silent", "x-test/f"};
  // Takes the first list by value and returns the extended copy, so silentTypes can be shared
  // between cases.
  auto with = [](std::vector<std::string> arguments, const std::vector<std::string>& more) {
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
  };
  const struct {
    std::string name;
    std::vector<std::string> arguments;
    // The type the log has to name: the first one that fails, or TARGETS when not even the list of
    // types arrived.
    std::string abandoned;
  } cases[] = {
      {"TARGETS unanswered", {"--no-targets", "--text", "text/plain", "x"}, "TARGETS"},
      {"types unanswered", with({"--silent", "text/plain"}, silentTypes), "text/plain"},
      {"INCR stalled",
       with({"--stream", "text/plain", incr, "--chunk", "65536", "--stall-after", "3"},
            silentTypes),
       "text/plain"},
      {"owner exits in the middle of INCR",
       {"--stream", "text/plain", incr, "--chunk", "65536", "--exit-after", "3"},
       "text/plain"},
  };
  for (const auto& [name, arguments, abandoned] : cases) {
    SCOPED_TRACE(name);
    // Three of the cases expect the same text/plain line, so one left over from an earlier case
    // would hide a missing one.
    log.lines.clear();
    ChildProcess owner = startOwner(arguments);

    const auto start = Clock::now();
    for (const auto& item : pasteboard->pasteboardItems()) {
      for (const std::string& type : item->types()) {
        // The budget is twice the 50 MiB stream, so the reads fail because of the owner and not
        // because of the size.
        EXPECT_FALSE(item->dataForType(type, 100 * kMiB)) << type;
      }
    }
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
    EXPECT_TRUE(logged(log, "Abandoned reading clipboard type " + abandoned)) << abandoned;

    // A new owner must start with a clean slate: giving up on the previous one may not carry over
    // to this copy.
    const ChildProcess xclip = copyWithXclip("text/plain", "next copy");
    EXPECT_EQ(read("text/plain"), "next copy");
  }
}

TEST_F(ReadingTest, OneCaptureTakesBoundedTimeHoweverSlowTheOwner) {
  {
    SCOPED_TRACE("ten thousand targets, each answered after 20 ms");
    // Reading all of them would take 10,000 * 20 ms, or 200 seconds, so the capture has to stop
    // partway.
    const ChildProcess owner = startOwner({"--many", "10000", "--delay", "20"});
    const auto start = Clock::now();
    const auto items = pasteboard->pasteboardItems();
    ASSERT_EQ(items.size(), 1u);
    const std::vector<std::string> types = items.front()->types();
    EXPECT_EQ(types.size(), 10000u);
    std::size_t read = 0;
    for (const std::string& type : types) {
      if (const auto data = items.front()->dataForType(type, kMiB)) {
        // The expected bytes are what follows the slash in the type's name, so an answer that
        // arrives late and is credited to the wrong type gets noticed.
        EXPECT_EQ(data->view(), type.substr(type.find('/') + 1));
        ++read;
      }
    }
    EXPECT_LT(Clock::now() - start, kGenerous);
    // Both bounds matter: some types must come through before time runs out, and the rest must be
    // given up rather than waited for.
    EXPECT_GT(read, 0u);
    EXPECT_LT(read, types.size());
  }
  {
    SCOPED_TRACE("INCR fed 4 KiB every 200 ms: never stalled, never done");
    // 100 MiB in 4 KiB chunks is 25,600 chunks, over 5,000 seconds at 200 ms each. Every chunk
    // counts as progress, so a limit on silence alone would never end this read; only one on the
    // whole capture does.
    const ChildProcess owner = startOwner({"--stream", "x-test/slow", std::to_string(100 * kMiB),
                                           "--chunk", "4096", "--chunk-delay", "200"});
    const auto start = Clock::now();
    const auto items = pasteboard->pasteboardItems();
    ASSERT_EQ(items.size(), 1u);
    // The 200 MiB budget lies above the stream's full size, which leaves time as the only reason
    // to fail.
    EXPECT_FALSE(items.front()->dataForType("x-test/slow", 200 * kMiB));
    EXPECT_LT(Clock::now() - start, kGenerous);
    EXPECT_TRUE(logged(log, "x-test/slow: the time for one capture ran out"));
  }
}

TEST_F(ReadingTest, MalformedTargetsAreLeftOut) {
  // The damage decides how much is lost: a list in the wrong format is dropped whole, text/plain
  // included, while one unknown atom costs only itself.
  const struct {
    std::string name;
    std::vector<std::string> arguments;
    std::vector<std::string> types;
  } cases[] = {
      {"TARGETS of format 8", {"--targets-format", "8", "--text", "text/plain", "x"}, {}},
      {"an atom the server does not know",
       {"--bogus-target", "--text", "text/plain", "x"},
       {"text/plain"}},
  };
  for (const auto& [name, arguments, types] : cases) {
    SCOPED_TRACE(name);
    const ChildProcess owner = startOwner(arguments);
    EXPECT_EQ(pasteboard->types(), types);
    // Without a usable type there is no item at all, rather than one item with an empty list.
    EXPECT_EQ(pasteboard->pasteboardItems().size(), types.empty() ? 0u : 1u);
  }
}

}  // namespace
}  // namespace ravelstash::testing
