/*
 * Checks the byte format of the pinned entries file from both sides. Entries are encoded and
 * decoded again to show that nothing is lost, while damaged files have to give a problem and no
 * entries at all. Most damage is caught by the checksum, so a small builder makes files with a bad
 * structure and a correct checksum to reach the checks behind it. Entries that are too large or
 * otherwise unwritable are a separate matter: they are left out and counted, and the rest goes
 * through.
 */
#include "capture/pinned_entries_format.h"

#include <gtest/gtest.h>
#include <xxhash.h>

#include <string>
#include <vector>

#include "support/test_bytes.h"

namespace ravelstash {
namespace {

namespace format = pinned_entries_format;
using Clock = std::chrono::system_clock;

// 20 MiB per entry, which no entry here reaches; the tests of the limit pass smaller numbers of
// their own.
constexpr std::int64_t kBudget = 20 << 20;

// The outer list holds items, the inner one pairs of type and data. The default date is fixed, so
// that entries made at different moments still compare equal.
format::Entry entry(std::vector<std::vector<std::pair<std::string, std::string>>> items,
                    Clock::time_point date = Clock::time_point(std::chrono::seconds(1700000000))) {
  format::Entry made{date, {}};
  for (const auto& types : items) {
    std::vector<Representation> list;
    for (const auto& [type, data] : types) list.push_back({type, Bytes(data)});
    made.representations.push_back(std::move(list));
  }
  return made;
}

void expectSame(const std::vector<format::Entry>& got, const std::vector<format::Entry>& expected) {
  // ASSERT leaves only this helper, which is enough to keep the loop from indexing past the
  // shorter list.
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE("entry " + std::to_string(i));
    EXPECT_EQ(got[i].date, expected[i].date);
    // Representation compares types and every byte.
    EXPECT_TRUE(got[i].representations == expected[i].representations);
  }
}

// Files put together by hand, sealed with a checksum of this test's own making, so that the
// structure behind a valid checksum is what is tried.
class Raw {
 public:
  // These append to the body and return the object, so that a file can be written as one chain in
  // the order of its fields.
  Raw& u32(std::uint32_t value) { return put(value, 4); }
  Raw& u64(std::uint64_t value) { return put(value, 8); }
  Raw& text(const std::string& bytes) {
    bytes_ += bytes;
    return *this;
  }
  // One entry of one item with the given type.
  Raw& simpleEntry(const std::string& type, const std::string& data) {
    // The layout of an entry: date, number of items, number of types, then for each type the
    // length of its name, the name, the length of the data and the data. Counts and name lengths
    // take 4 bytes, the date and data lengths 8.
    return u64(0)
        .u32(1)
        .u32(1)
        .u32(static_cast<std::uint32_t>(type.size()))
        .text(type)
        .u64(data.size())
        .text(data);
  }
  // Magic and `version`, the body, and the checksum of it all.
  std::string sealed(std::uint32_t version = format::kVersion) const {
    // Built in a second object, so the body stays unchanged. The checksum covers the magic, the
    // version and the body, and is computed before its own 8 bytes are appended.
    Raw file;
    file.text("RVSTPINS").u32(version).text(bytes_);
    return file.u64(XXH3_64bits(file.bytes_.data(), file.bytes_.size())).bytes_;
  }

 private:
  Raw& put(std::uint64_t value, int width) {
    // Lowest byte first, whatever the machine's own order: u32(2) gives 02 00 00 00.
    for (int i = 0; i < width; ++i) bytes_ += static_cast<char>((value >> (8 * i)) & 0xff);
    return *this;
  }
  std::string bytes_;
};

TEST(PinnedEntriesFormat, RoundTripKeepsEveryByteTypeAndDate) {
  const std::string binary = testing::randomBytes(70000, 7) + std::string(3, '\0');
  // Covers empty data, NUL bytes inside and at the end, an entry of two items, a type name of the
  // greatest length, and dates down to the nanosecond, at the epoch and before it. The value of -5
  // ns fails if the date is read back as unsigned.
  const std::vector<format::Entry> entries = {
      entry({{{"UTF8_STRING", "hello"}, {"text/plain;charset=utf-8", "hello"}}}),
      entry({{{"image/png", binary},
              {"application/x-empty", ""},
              {"text/html", std::string("<b>x</b>\0", 9)}}},
            Clock::time_point(std::chrono::nanoseconds(1700000000123456789))),
      entry({{{"a", std::string("\0\0\0", 3)}}, {{"b", "second item"}, {"c", ""}}},
            Clock::time_point()),
      entry({{{std::string(format::kMaxTypeNameBytes, 't'), "longest name"}}},
            Clock::time_point(std::chrono::nanoseconds(-5))),
  };
  const format::Encoded encoded = format::encode(entries, kBudget);
  EXPECT_EQ(encoded.leftOut, 0u);
  const format::Decoded decoded = format::decode(encoded.bytes, kBudget);
  ASSERT_FALSE(decoded.problem) << *decoded.problem;
  EXPECT_EQ(decoded.overBudget, 0u);
  expectSame(decoded.entries, entries);

  // No entries still make a valid file, which is different from an empty one.
  const format::Decoded none = format::decode(format::encode({}, kBudget).bytes, kBudget);
  EXPECT_FALSE(none.problem);
  EXPECT_TRUE(none.entries.empty());
}

TEST(PinnedEntriesFormat, WritesOnlyWhatReadingTakesBackAndSaysHowManyItLeftOut) {
  std::vector<format::Entry> entries;
  // Two more than the file may hold, each with its index as text, so that the checks below can
  // tell which ones were kept.
  for (std::size_t i = 0; i < format::kMaxEntries + 2; ++i) {
    entries.push_back(entry({{{"UTF8_STRING", std::to_string(i)}}}));
  }
  const std::vector<std::pair<std::string, std::string>> tooManyTypes(format::kMaxTypesPerItem + 1,
                                                                      {"t", "x"});
  const std::vector<format::Entry> unwritable = {
      entry({{{"image/png", std::string(101, 'x')}}}),                    // over the budget
      entry({{{std::string(format::kMaxTypeNameBytes + 1, 't'), "x"}}}),  // name too long
      entry({tooManyTypes}),
      entry({}),                  // no item
      entry({{{"a", "x"}}, {}}),  // an item without types
  };
  // Placed right after the first entry, so a writer that stopped at the first unwritable one would
  // lose nearly everything.
  entries.insert(entries.begin() + 1, unwritable.begin(), unwritable.end());

  const format::Encoded encoded = format::encode(entries, 100);
  // The unwritable ones, and those past the maximum count.
  EXPECT_EQ(encoded.leftOut, unwritable.size() + 2);
  const format::Decoded decoded = format::decode(encoded.bytes, 100);
  ASSERT_FALSE(decoded.problem) << *decoded.problem;
  ASSERT_EQ(decoded.entries.size(), format::kMaxEntries);
  EXPECT_EQ(decoded.entries.front().representations[0][0].data.view(), "0");
  // The unwritable entries use up no places, so the last one kept has the index kMaxEntries - 1.
  EXPECT_EQ(decoded.entries.back().representations[0][0].data.view(),
            std::to_string(format::kMaxEntries - 1));
}

TEST(PinnedEntriesFormat, EntriesOverTheBudgetOfTheReaderAreSkippedAndCounted) {
  // The budget applies to the data of one entry, all its types added up: the images count 1200
  // bytes together. The other three hold 5, 11 and 4 bytes, which is over 11 in total, yet all of
  // them pass.
  const std::vector<format::Entry> entries = {
      entry({{{"UTF8_STRING", "small"}}}),
      entry({{{"image/png", std::string(600, 'x')}, {"image/tiff", std::string(600, 'y')}}}),
      entry({{{"UTF8_STRING", "0123456789A"}}}),  // exactly the budget below
      entry({{{"UTF8_STRING", "last"}}}),
  };
  // Written with the large budget, so that the smaller one is met only on reading.
  const std::string file = format::encode(entries, kBudget).bytes;
  const format::Decoded decoded = format::decode(file, 11);
  ASSERT_FALSE(decoded.problem);
  EXPECT_EQ(decoded.overBudget, 1u);
  expectSame(decoded.entries, {entries[0], entries[2], entries[3]});
  // One byte less also shuts out the entry of 11 bytes.
  EXPECT_EQ(format::decode(file, 10).overBudget, 2u);
}

TEST(PinnedEntriesFormat, DamagedFilesRestoreNothing) {
  const std::string valid = format::encode({entry({{{"UTF8_STRING", "one"}, {"x", ""}}}),
                                            entry({{{"image/png", "two"}}, {{"b", "2"}}})},
                                           kBudget)
                                .bytes;
  // Cut anywhere, or any one byte changed: never a partial restore.
  for (std::size_t length = 0; length < valid.size(); ++length) {
    const format::Decoded decoded = format::decode(valid.substr(0, length), kBudget);
    EXPECT_TRUE(decoded.problem && decoded.entries.empty()) << "cut at " << length;
  }
  for (std::size_t at = 0; at < valid.size(); ++at) {
    std::string changed = valid;
    // Flipping one bit makes sure that the byte differs, whatever it was.
    changed[at] = static_cast<char>(changed[at] ^ 0x20);
    const format::Decoded decoded = format::decode(changed, kBudget);
    EXPECT_TRUE(decoded.problem && decoded.entries.empty()) << "changed at " << at;
  }

  // `problem` is a piece of the expected message. It shows that the intended check refused the
  // file and not an earlier one.
  struct Case {
    const char* name;
    std::string file;
    const char* problem;
  };
  // The largest 64-bit length. Added to a read position it would wrap round to a small number, so
  // a reader has to compare it with the bytes that are left.
  const std::uint64_t kPastTheEnd = ~std::uint64_t{0};
  // Enough bytes after a count that its parts could follow: the bound is what refuses it.
  const std::string pad(1 << 16, '\0');
  // Each built file is correct up to the field its case breaks. For example, a count of 2 is
  // followed by one entry, and a name length of 100 by three bytes.
  const std::vector<Case> cases = {
      {"empty", "", "not a pinned entries file"},
      {"another format", "PK\x03\x04" + valid.substr(4), "not a pinned entries file"},
      {"unknown version", Raw().u32(0).sealed(2), "version 2"},
      {"trailing garbage", valid + "x", "checksum"},
      {"more entries than allowed",
       Raw().u32(static_cast<std::uint32_t>(format::kMaxEntries + 1)).sealed(), "more entries"},
      {"count past the entries", Raw().u32(2).simpleEntry("a", "1").sealed(), "cut short"},
      {"entry without items", Raw().u32(1).u64(0).u32(0).text(pad).sealed(), "0 items"},
      {"too many items",
       Raw()
           .u32(1)
           .u64(0)
           .u32(static_cast<std::uint32_t>(format::kMaxItemsPerEntry + 1))
           .text(pad)
           .sealed(),
       "items"},
      {"item without types", Raw().u32(1).u64(0).u32(1).u32(0).text(pad).sealed(), "0 types"},
      {"too many types",
       Raw()
           .u32(1)
           .u64(0)
           .u32(1)
           .u32(static_cast<std::uint32_t>(format::kMaxTypesPerItem + 1))
           .text(pad)
           .sealed(),
       "types"},
      {"type name over the bound",
       Raw()
           .u32(1)
           .u64(0)
           .u32(1)
           .u32(1)
           .u32(static_cast<std::uint32_t>(format::kMaxTypeNameBytes + 1))
           .text(pad)
           .sealed(),
       "type name"},
      {"type name past the end", Raw().u32(1).u64(0).u32(1).u32(1).u32(100).text("abc").sealed(),
       "cut short"},
      {"data past the end",
       Raw().u32(1).u64(0).u32(1).u32(1).u32(1).text("a").u64(kPastTheEnd).text("abc").sealed(),
       "cut short"},
      {"bytes after the last entry", Raw().u32(1).simpleEntry("a", "1").text("zz").sealed(),
       "after its last entry"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const format::Decoded decoded = format::decode(c.file, kBudget);
    // Has to stop the test on failure, because the next line dereferences the problem.
    ASSERT_TRUE(decoded.problem);
    EXPECT_NE(decoded.problem->find(c.problem), std::string::npos) << *decoded.problem;
    EXPECT_TRUE(decoded.entries.empty());
  }
  // The hand-made files are sound apart from what each case breaks.
  EXPECT_FALSE(format::decode(Raw().u32(1).simpleEntry("a", "1").sealed(), kBudget).problem);
}

}  // namespace
}  // namespace ravelstash
