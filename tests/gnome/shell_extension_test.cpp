// The extension in a real GNOME Shell, through our client: every change with the owner's types,
// reads byte for byte and ended by a newer change, our own content served to others, and every
// program but the one it was built for refused.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "platform/gnome/shell_extension_client.h"
#include "support/temp_dir.h"
#include "support/test_bytes.h"
#include "x11/child_process.h"

namespace ravelstash::testing {
namespace {

using Clock = std::chrono::steady_clock;
using Selection = ShellExtensionClient::Selection;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Everything here takes milliseconds; the bound allows for a loaded machine.
constexpr auto kGenerous = std::chrono::seconds(20);

bool runUntil(const std::function<bool()>& done) {
  const auto deadline = Clock::now() + kGenerous;
  while (!done() && Clock::now() < deadline) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return done();
}

// What a command printed, stdout and stderr, once it ended.
std::string outputOf(const std::string& command) {
  ChildProcess process({"sh", "-c", command + " 2>&1"});
  runUntil([&] { return !process.readAvailable(); });
  return process.output();
}

class ShellExtensionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ShellExtensionClient::Problem problem{};
    client_ = ShellExtensionClient::connect(
        QDBusConnection::sessionBus(),
        [this](const ShellExtensionClient::Change& change) { changes_.push_back(change); },
        problem);
    ASSERT_NE(client_, nullptr) << ShellExtensionClient::describe(problem);
    // The state of both selections comes first; what an earlier test left behind (Mutter's copy
    // of its content) may still be on its way.
    ASSERT_TRUE(runUntil([&] { return changes_.size() >= 2; }));
    const auto until = Clock::now() + std::chrono::milliseconds(500);
    while (Clock::now() < until) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    changes_.clear();
  }

  // The newest change of the clipboard once one more came than `before`.
  ShellExtensionClient::Change nextChange(std::size_t before) {
    EXPECT_TRUE(runUntil([&] { return changes_.size() > before; })) << "a change came";
    return changes_.empty() ? ShellExtensionClient::Change{} : changes_.back();
  }

  // Copies `bytes` as `type` with wl-copy, which serves them until it ends.
  ChildProcess copy(const std::string& type, const std::string& bytes) {
    const std::string file = writeFileIn(dir_.path().string(), "copied", bytes);
    return ChildProcess({"sh", "-c", "exec wl-copy --foreground -t \"$0\" <\"$1\"", type, file},
                        true);
  }

  // What the extension writes for `type` of `change`, read until it closes the pipe; `stall`
  // runs once the read was asked for, before the pipe is read.
  std::string read(const ShellExtensionClient::Change& change, const std::string& type,
                   const std::function<void()>& stall = {}) {
    int ends[2];
    EXPECT_EQ(pipe2(ends, O_CLOEXEC), 0);
    client_->read(change.selection, change.serial, type, ends[1]);
    if (stall) stall();
    std::string bytes;
    const auto deadline = Clock::now() + kGenerous;
    for (bool open = true; open && Clock::now() < deadline;) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      pollfd descriptor{ends[0], POLLIN, 0};
      if (poll(&descriptor, 1, 10) <= 0) continue;
      char buffer[1 << 16];
      const ssize_t n = ::read(ends[0], buffer, sizeof buffer);
      open = n > 0;
      if (n > 0) bytes.append(buffer, static_cast<std::size_t>(n));
    }
    close(ends[0]);
    return bytes;
  }

  TempDir dir_;
  std::vector<ShellExtensionClient::Change> changes_;
  std::unique_ptr<ShellExtensionClient> client_;
};

TEST_F(ShellExtensionTest, EveryChangeComesWithTheOwnersTypesAndReadsAreByteForByte) {
  const std::string blob = randomBytes(3 << 20, 11);
  std::size_t before = changes_.size();
  ChildProcess first = copy("application/x-ravelstash-test", blob);
  const auto change = nextChange(before);
  EXPECT_EQ(change.selection, Selection::clipboard);
  EXPECT_THAT(change.types, ElementsAre("application/x-ravelstash-test"));
  const std::string got = read(change, "application/x-ravelstash-test");
  EXPECT_EQ(got.size(), blob.size());
  EXPECT_TRUE(got == blob);

  // Text, in the types wl-copy offers for it and in its order.
  before = changes_.size();
  ChildProcess second = copy("text/plain;charset=utf-8", "caf\xc3\xa9");
  const auto text = nextChange(before);
  EXPECT_GT(text.serial, change.serial);
  EXPECT_THAT(text.types, ElementsAre("text/plain;charset=utf-8", "text/plain", "TEXT", "STRING",
                                      "UTF8_STRING"));
  EXPECT_EQ(read(text, "text/plain;charset=utf-8"), "caf\xc3\xa9");
  EXPECT_EQ(read(change, "application/x-ravelstash-test"), "") << "an older change reads nothing";

  // An owner that goes leaves the clipboard to Mutter, which keeps one type of it.
  before = changes_.size();
  second.stop();
  const auto left = nextChange(before);
  EXPECT_GT(left.serial, text.serial);
  EXPECT_TRUE(left.kept);
  EXPECT_EQ(read(left, left.types.empty() ? "" : left.types.front()), "caf\xc3\xa9");
  EXPECT_FALSE(text.kept);
}

TEST_F(ShellExtensionTest, NewerChangeEndsAReadAtOnce) {
  const std::string blob = randomBytes(8 << 20, 12);
  std::size_t before = changes_.size();
  ChildProcess first = copy("application/x-ravelstash-test", blob);
  const auto change = nextChange(before);
  std::optional<ChildProcess> second;
  // The pipe fills while nobody reads it; the next copy must end the read.
  const std::string got = read(change, "application/x-ravelstash-test", [&] {
    before = changes_.size();
    second.emplace(copy("text/plain", "newer"));
    nextChange(before);
  });
  EXPECT_LT(got.size(), blob.size());
}

TEST_F(ShellExtensionTest, ClosingOurEndEndsTheReadAndTheShellGoesOn) {
  const std::string blob = randomBytes(8 << 20, 13);
  const std::size_t before = changes_.size();
  ChildProcess first = copy("application/x-ravelstash-test", blob);
  const auto change = nextChange(before);
  int ends[2];
  ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
  client_->read(change.selection, change.serial, "application/x-ravelstash-test", ends[1]);
  pollfd descriptor{ends[0], POLLIN, 0};
  ASSERT_TRUE(runUntil([&] { return poll(&descriptor, 1, 0) > 0; })) << "the data began";
  close(ends[0]);  // as when the data grows past what Ravelstash keeps
  // The shell's write meets a closed pipe; it must end the transfer, not the shell.
  QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
  EXPECT_TRUE(client_->set(Selection::clipboard, "text/plain", "still there"));
}

TEST_F(ShellExtensionTest, OurContentIsServedToOtherPrograms) {
  const std::size_t before = changes_.size();
  const auto serial = client_->set(Selection::clipboard, "text/plain;charset=utf-8", "ours");
  ASSERT_TRUE(serial);
  const auto change = nextChange(before);
  EXPECT_EQ(change.serial, *serial);
  EXPECT_THAT(change.types, ElementsAre("text/plain;charset=utf-8"));
  EXPECT_EQ(outputOf("wl-paste -n -t 'text/plain;charset=utf-8'"), "ours");
}

TEST_F(ShellExtensionTest, EveryOtherProgramIsRefused) {
  const std::string call =
      "gdbus call --session --dest io.github.ravelstash.Shell --object-path "
      "/io/github/ravelstash/Shell --method io.github.ravelstash.Shell1.";
  const std::size_t before = changes_.size();
  for (const std::string method : {"Watch", "SetSelection 0 text/plain '[byte 0x68]'"}) {
    SCOPED_TRACE(method);
    EXPECT_THAT(outputOf(call + method), HasSubstr("org.freedesktop.DBus.Error.AccessDenied"));
  }
  // The clipboard did not change in between, and we are still the ones told of changes.
  const auto serial = client_->set(Selection::clipboard, "text/plain", "ours");
  ASSERT_TRUE(serial);
  nextChange(before);
  ASSERT_EQ(changes_.size(), before + 1);
  EXPECT_EQ(changes_.back().serial, *serial);
}

}  // namespace
}  // namespace ravelstash::testing
