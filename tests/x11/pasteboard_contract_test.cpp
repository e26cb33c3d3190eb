// What callers rely on from any Pasteboard, run against the fake the unit tests use and the
// X11 clipboard, so that the fake cannot drift from the truth.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "platform/x11/x11_pasteboard.h"
#include "support/fake_pasteboard.h"
#include "x11/child_process.h"

namespace ravelstash::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// How long xclip may take to start and own CLIPBOARD on a loaded machine.
constexpr auto kStartTimeout = std::chrono::seconds(20);

// Stands for the side whose clipboard lives in memory. The typed tests ask two things of a side,
// pasteboard() and copyElsewhere(), and here the foreign copy is set on the fake directly, so
// there is no process to wait for.
class FakeSide {
 public:
  FakePasteboard& pasteboard() { return pasteboard_; }
  void copyElsewhere(const std::string& type, const std::string& bytes) {
    pasteboard_.setContents({{{type, bytes}}});
  }

 private:
  FakePasteboard pasteboard_;
};

// The same two calls over a real X connection, with an xclip child playing the other program.
class X11Side {
 public:
  X11Side() : pasteboard_(X11Pasteboard::open("")) {
    // mkdtemp() writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/rs_contract.XXXXXX";
    directory_ = mkdtemp(pattern);
  }
  ~X11Side() {
    // The child goes before the directory that holds its input file.
    copier_.reset();
    std::filesystem::remove_all(directory_);
  }

  X11Pasteboard& pasteboard() { return *pasteboard_; }
  void copyElsewhere(const std::string& type, const std::string& bytes) {
    const std::string path = directory_ + "/copy";
    // The temporary stream is closed at the end of this statement, so the bytes are in the file
    // before xclip opens it.
    std::ofstream(path, std::ios::binary) << bytes;
    // Taken before xclip starts: a count read afterwards could already include the copy, and the
    // loop below would then wait out its full 20 seconds.
    const std::int64_t before = pasteboard_->changeCount();
    copier_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"xclip", "-quiet", "-selection", "clipboard", "-t", type, "-i",
                                 path},
        true);
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    // Running out of time is not reported here; the caller's expectations fail instead.
    while (pasteboard_->changeCount() == before && std::chrono::steady_clock::now() < deadline) {
      pollfd descriptor{pasteboard_->fileDescriptor(), POLLIN, 0};
      poll(&descriptor, 1, 20);
    }
  }

 private:
  std::unique_ptr<X11Pasteboard> pasteboard_;
  std::unique_ptr<ChildProcess> copier_;
  std::string directory_;
};

template <typename Side>
class PasteboardContract : public ::testing::Test {
 protected:
  // Gives nullopt both when there is not exactly one item and when that item yields no data for
  // the type. The limit, 1 << 20, is 1048576 bytes.
  std::optional<std::string> read(const std::string& type) {
    const auto items = side.pasteboard().pasteboardItems();
    if (items.size() != 1) return std::nullopt;
    const auto data = items.front()->dataForType(type, 1 << 20);
    return data ? std::optional<std::string>(data->view()) : std::nullopt;
  }

  Side side;
};

using Sides = ::testing::Types<FakeSide, X11Side>;
TYPED_TEST_SUITE(PasteboardContract, Sides);

TYPED_TEST(PasteboardContract, WritingBackIsAChangeKnownWhenTheWriteReturns) {
  auto& pasteboard = this->side.pasteboard();
  this->side.copyElsewhere("text/plain", "theirs");
  const std::int64_t copied = pasteboard.changeCount();
  EXPECT_EQ(pasteboard.changeCount(), copied) << "reading the count changed it";

  pasteboard.clearContents();
  EXPECT_NE(pasteboard.changeCount(), copied);
  EXPECT_THAT(pasteboard.types(), IsEmpty());
  EXPECT_THAT(pasteboard.pasteboardItems(), IsEmpty());

  pasteboard.writeObjects({{{"text/html", Bytes("<p>ours")}, {"text/plain", Bytes("ours")}}});
  const std::int64_t written = pasteboard.changeCount();
  EXPECT_NE(written, copied);
  // ElementsAre also checks the order, so types must come back as they were written.
  EXPECT_THAT(pasteboard.types(), ElementsAre("text/html", "text/plain"));
  EXPECT_EQ(this->read("text/plain"), "ours");
  EXPECT_EQ(this->read("image/png"), std::nullopt);
  // Compared again after the reads above, which must not count as changes.
  EXPECT_EQ(pasteboard.changeCount(), written) << "the next check saw a change of its own";
}

TYPED_TEST(PasteboardContract, ACopyElsewhereIsOneChangeWithItsContent) {
  auto& pasteboard = this->side.pasteboard();
  pasteboard.writeObjects({{{"text/plain", Bytes("ours")}}});
  const std::int64_t written = pasteboard.changeCount();

  this->side.copyElsewhere("text/html", "<b>theirs");
  // Exactly one step, so if our write left the count at 5, the foreign copy must make it 6.
  EXPECT_EQ(pasteboard.changeCount(), written + 1);
  EXPECT_THAT(pasteboard.types(), ElementsAre("text/html"));
  EXPECT_EQ(this->read("text/html"), "<b>theirs");
}

}  // namespace
}  // namespace ravelstash::testing
