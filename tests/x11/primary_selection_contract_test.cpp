// What the selection monitor relies on from any PrimarySelection, run against the fake its unit
// tests use and X11's PRIMARY, so that the fake cannot drift from the truth.
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "platform/x11/x11_pasteboard.h"
#include "platform/x11/x11_primary_selection.h"
#include "support/fake_main_queue.h"
#include "support/fake_primary_selection.h"
#include "x11/child_process.h"

namespace ravelstash::testing {
namespace {

constexpr auto kGenerous = std::chrono::seconds(20);

// Reads UTF8_STRING the way a capture does, into `into`.
Pasteboard::CaptureJob readText(std::optional<std::string>& into, bool& done) {
  return [&into, &done](PasteboardContent& content) -> std::function<void()> {
    std::optional<std::string> text;
    for (const auto& item : content.pasteboardItems()) {
      if (auto data = item->dataForType("UTF8_STRING", 1 << 20)) text = std::string(data->view());
    }
    return [&into, &done, text] {
      into = text;
      done = true;
    };
  };
}

class FakeSide {
 public:
  FakeSide() { selection_.runCapturesOn(queue_); }
  PrimarySelection& selection() { return selection_; }
  void selectElsewhere(const std::string& text) { selection_.select(text); }
  void turn() { queue_.runPending(); }
  std::optional<std::string> read() {
    std::optional<std::string> text;
    bool done = false;
    const CancellationHandle reading = selection_.readInBackground(readText(text, done));
    queue_.runPending();
    return text;
  }

 private:
  FakeMainQueue queue_;
  FakePrimarySelection selection_;
};

class X11Side {
 public:
  X11Side() : pasteboard_(X11Pasteboard::open("")) {
    char pattern[] = "/tmp/rs_contract.XXXXXX";
    directory_ = mkdtemp(pattern);
  }
  ~X11Side() {
    selector_.reset();
    std::filesystem::remove_all(directory_);
  }

  PrimarySelection& selection() { return pasteboard_->primary(); }
  void selectElsewhere(const std::string& text) {
    const std::string path = directory_ + "/selection";
    std::ofstream(path, std::ios::binary) << text;
    const std::int64_t before = selection().changeCount();
    selector_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"xclip", "-quiet", "-selection", "primary", "-i", path}, true);
    until([&] { return selection().changeCount() != before; });
  }
  void turn() {
    pollfd descriptor{pasteboard_->fileDescriptor(), POLLIN, 0};
    poll(&descriptor, 1, 20);
    pasteboard_->processEvents();
  }
  std::optional<std::string> read() {
    std::optional<std::string> text;
    bool done = false;
    const CancellationHandle reading = selection().readInBackground(readText(text, done));
    until([&] {
      pollfd descriptor{pasteboard_->primary().captureDescriptor(), POLLIN, 0};
      poll(&descriptor, 1, 20);
      pasteboard_->processEvents();
      pasteboard_->primary().deliverCaptures();
      return done;
    });
    return text;
  }

 private:
  void until(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + kGenerous;
    while (!done() && std::chrono::steady_clock::now() < deadline) turn();
    EXPECT_TRUE(done());
  }

  std::unique_ptr<X11Pasteboard> pasteboard_;
  std::unique_ptr<ChildProcess> selector_;
  std::string directory_;
};

template <typename Side>
class PrimarySelectionContract : public ::testing::Test {
 protected:
  Side side;
};

using Sides = ::testing::Types<FakeSide, X11Side>;
TYPED_TEST_SUITE(PrimarySelectionContract, Sides);

TYPED_TEST(PrimarySelectionContract, AnotherProgramsSelectionIsOneReportedChangeReadWhole) {
  PrimarySelection& selection = this->side.selection();
  int reported = 0;
  const CancellationHandle observation = selection.observeChanges([&] { ++reported; });
  const std::int64_t before = selection.changeCount();
  this->side.selectElsewhere(
      "sel\xc3\xa9"
      "cted");
  this->side.turn();
  EXPECT_EQ(selection.changeCount(), before + 1);
  EXPECT_EQ(reported, 1);
  EXPECT_EQ(this->side.read(),
            "sel\xc3\xa9"
            "cted");
  EXPECT_FALSE(selection.isBeingMade()) << "no button is held";
}

TYPED_TEST(PrimarySelectionContract, OurOwnWriteIsNoChangeAndTheNextSelectionIs) {
  PrimarySelection& selection = this->side.selection();
  this->side.selectElsewhere("theirs");
  int reported = 0;
  const CancellationHandle observation = selection.observeChanges([&] { ++reported; });
  const std::int64_t before = selection.changeCount();
  selection.write({{"UTF8_STRING", Bytes(std::string_view("ours"))}});
  this->side.turn();
  EXPECT_EQ(selection.changeCount(), before);
  EXPECT_EQ(reported, 0);

  this->side.selectElsewhere("again");
  EXPECT_EQ(selection.changeCount(), before + 1);
  EXPECT_EQ(this->side.read(), "again");
}

}  // namespace
}  // namespace ravelstash::testing
