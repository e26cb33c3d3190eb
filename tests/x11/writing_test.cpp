// Writing an entry back: the change it makes, and serving it to other processes byte for byte.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "x11/pasteboard_fixture.h"

namespace ravelstash::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::IsSupersetOf;
using WritingTest = PasteboardFixture;

// A newline at the end adds no empty entry: "a\nb\n" gives two lines.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) result.push_back(line);
  return result;
}

TEST_F(WritingTest, OwnWriteIsOneChangeAndEveryTypeIsServedByteForByte) {
  // Another process owns the clipboard first, so the clear below has to take over from it rather
  // than start from nothing.
  const ChildProcess xclip = copyWithXclip("text/plain", "someone else's");
  const std::int64_t before = pasteboard->changeCount();
  pasteboard->clearContents();
  const std::int64_t cleared = pasteboard->changeCount();
  EXPECT_EQ(cleared, before + 1);
  EXPECT_THAT(pasteboard->types(), IsEmpty());

  const Bytes png(randomBytes(3000, 4));
  const Bytes large(randomBytes(20 << 20, 5));  // served through INCR
  // image/png appears in both items with different bytes, which shows whether the first item wins.
  pasteboard->writeObjects({
      {{"text/plain;charset=utf-8", Bytes("h\xc3\xa9llo")},
       {"image/png", png},
       {"application/x-large", large}},
      // One item per selection: a later item adds only the types the first lacks.
      {{"text/html", Bytes("<p>later</p>")}, {"image/png", Bytes("not served")}},
  });
  const std::int64_t written = pasteboard->changeCount();
  EXPECT_EQ(written, cleared + 1);
  // Taking the selection can come back to us as an event. Handling pending events before counting
  // again gives such an echo the chance to be miscounted.
  pasteboard->processEvents();
  EXPECT_EQ(pasteboard->changeCount(), written) << "our own write was counted twice";

  // The merged result: the first item's three types in order, then text/html as the only new one
  // from the second. image/png keeps the first item's 3000 bytes.
  const std::vector<std::pair<std::string, Bytes>> served = {
      {"text/plain;charset=utf-8", Bytes("h\xc3\xa9llo")},
      {"image/png", png},
      {"application/x-large", large},
      {"text/html", Bytes("<p>later</p>")},
  };
  std::vector<std::string> types;
  for (const auto& [type, bytes] : served) types.push_back(type);
  EXPECT_EQ(pasteboard->types(), types);

  // Our own content is read from the entry itself, not through the server.
  const auto items = pasteboard->pasteboardItems();
  ASSERT_EQ(items.size(), 1u);
  // Equal bytes would not be enough here: sharing the buffer proves that no copy went through the
  // server.
  EXPECT_TRUE(items.front()->dataForType("image/png", 1 << 20)->sharesBufferWith(png));

  for (const auto& [type, bytes] : served) {
    const Output output = pasteWithXclip(type);
    EXPECT_EQ(output.exitStatus, 0) << type;
    EXPECT_EQ(output.bytes.size(), bytes.size()) << type;
    EXPECT_TRUE(output.bytes == bytes.view()) << type;
  }
  std::vector<std::string> offered = types;
  // Requestors also see the protocol targets, which types() above leaves out. The check is for a
  // superset, so order and further targets do not matter.
  offered.insert(offered.end(), {"TARGETS", "TIMESTAMP", "MULTIPLE"});
  EXPECT_THAT(lines(pasteWithXclip("TARGETS").bytes), IsSupersetOf(offered));
  // Being pasted from, even through INCR, is not a change.
  EXPECT_EQ(pasteboard->changeCount(), written);
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(WritingTest, AnotherCopyEndsOurOwnership) {
  pasteboard->writeObjects({{{"text/plain", Bytes("ours")}}});
  const std::int64_t written = pasteboard->changeCount();

  const ChildProcess xclip = copyWithXclip("text/html", "theirs");
  EXPECT_EQ(pasteboard->changeCount(), written + 1);
  EXPECT_THAT(pasteboard->types(), ElementsAre("text/html"));
  EXPECT_EQ(read("text/html"), "theirs");
  // xclip was given only text/html, yet its bytes are expected for text/plain too. What matters is
  // that "ours" no longer answers for the type we used to serve.
  EXPECT_EQ(pasteWithXclip("text/plain").bytes, "theirs");
}

TEST_F(WritingTest, ClearingLeavesAnEmptyClipboard) {
  pasteboard->writeObjects({{{"text/plain", Bytes("ours")}}});
  const std::int64_t written = pasteboard->changeCount();

  pasteboard->clearContents();
  EXPECT_EQ(pasteboard->changeCount(), written + 1);
  EXPECT_THAT(pasteboard->types(), IsEmpty());
  EXPECT_THAT(pasteboard->pasteboardItems(), IsEmpty());
  // With nothing on offer, xclip must fail rather than succeed with empty output.
  EXPECT_NE(pasteWithXclip("text/plain").exitStatus, 0);

  pasteboard->clearContents();  // already empty: still a change of its own
  EXPECT_EQ(pasteboard->changeCount(), written + 2);
}

}  // namespace
}  // namespace ravelstash::testing
