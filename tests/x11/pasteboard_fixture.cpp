/*
 * Gives each test an X11Pasteboard on a private X server, a scratch directory and child programs
 * that copy to it or paste from it. The server's environment is set up before the first test,
 * because opening the pasteboard depends on DISPLAY. Helpers that copy note the change count,
 * start the child and wait for the count to move. Helpers that paste must keep calling
 * processEvents() while they wait, since the pasteboard answers the child's requests from this
 * same thread.
 */
#include "x11/pasteboard_fixture.h"

#include <poll.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "x11/xvfb_server.h"

namespace ravelstash::testing {
namespace {

// How long a child may take to start and own CLIPBOARD on a loaded machine.
constexpr auto kStartTimeout = std::chrono::seconds(20);

// One private X server per test binary run; ctest runs each test in its own run.
class XvfbEnvironment : public ::testing::Environment {
 public:
  // DISPLAY names it for us and for every child a test starts.
  void SetUp() override {
    server_ = std::make_unique<XvfbServer>();
    setenv("DISPLAY", server_->display().c_str(), 1);
  }
  void TearDown() override { server_.reset(); }

 private:
  std::unique_ptr<XvfbServer> server_;
};

// Registered during static initialisation, ahead of the test run. GoogleTest takes ownership of
// the object, so nothing here deletes it.
[[maybe_unused]] ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new XvfbEnvironment);

}  // namespace

void PasteboardFixture::SetUp() {
  // Set before the pasteboard opens, so that anything logged while opening is recorded too.
  setLogChannel(&log);
  char pattern[] = "/tmp/rs_x11_test.XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  directory = pattern;
  // Background captures wait for owners as long as blocking reads do, so that each bound the
  // tests measure costs seconds, not a minute.
  pasteboard = X11Pasteboard::open(
      "", X11CaptureLimits{SelectionRequestor::kDefaultAnswerTimeout,
                           SelectionRequestor::kDefaultStallTimeout, std::chrono::seconds(5)});
  ASSERT_NE(pasteboard, nullptr);
}

void PasteboardFixture::TearDown() {
  // The pasteboard goes first, while the log channel is still set. The channel must then be
  // cleared because it points at a member of this fixture, which is about to be destroyed.
  pasteboard.reset();
  setLogChannel(nullptr);
  std::filesystem::remove_all(directory);
}

std::string PasteboardFixture::writeFile(const std::string& name, const std::string& bytes) {
  return writeFileIn(directory, name, bytes);
}

ChildProcess PasteboardFixture::startOwner(const std::vector<std::string>& arguments) {
  // Read before the child starts, or a quick owner's change would be missed and waited for in
  // vain.
  const std::int64_t before = pasteboard->changeCount();
  std::vector<std::string> argv = {RS_TEST_OWNER_PATH};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  ChildProcess owner(argv);
  // A missing "ready" marks the test as failed but does not stop it: the wait for a change still
  // follows, and the owner is returned either way.
  EXPECT_TRUE(owner.waitForLine("ready", kStartTimeout)) << "the test owner did not start";
  waitForChange(before);
  return owner;
}

// The input file has a fixed name, so a second copy in the same test overwrites the first one's
// file.
ChildProcess PasteboardFixture::copyWithXclip(const std::string& type, const std::string& bytes) {
  const std::int64_t before = pasteboard->changeCount();
  ChildProcess xclip({"xclip", "-quiet", "-selection", "clipboard", "-t", type, "-i",
                      writeFile("xclip-input", bytes)},
                     true);
  waitForChange(before);
  return xclip;
}

std::int64_t PasteboardFixture::waitForChange(std::int64_t from) {
  return waitForPasteboardChange(*pasteboard, from, kStartTimeout);
}

bool PasteboardFixture::serveUntil(const std::function<bool()>& done) {
  const auto deadline = Clock::now() + kGenerous;
  // The condition is tested before the clock, so one that already holds succeeds without any
  // polling.
  while (!done()) {
    if (Clock::now() >= deadline) return false;
    pollfd descriptor{pasteboard->fileDescriptor(), POLLIN, 0};
    // The 20 ms cap matters because `done` may come true without any event on this connection.
    poll(&descriptor, 1, 20);
    pasteboard->processEvents();
  }
  return true;
}

PasteboardFixture::Output PasteboardFixture::pasteWithXclip(const std::string& type,
                                                            const std::string& selection) {
  ChildProcess xclip({"xclip", "-o", "-selection", selection, "-t", type}, true);
  const auto deadline = Clock::now() + kGenerous;
  bool open = true;
  // Both ends are awaited: output can close before the exit status is known, and a child that has
  // exited may have left output unread.
  while ((open || !xclip.exitStatus()) && Clock::now() < deadline) {
    pollfd descriptors[] = {{pasteboard->fileDescriptor(), POLLIN, 0},
                            {xclip.outputDescriptor(), POLLIN, 0}};
    // Once the output is closed its descriptor is left out, since a hung-up pipe makes poll()
    // return at once and the loop would spin.
    poll(descriptors, open ? 2 : 1, 20);
    pasteboard->processEvents();
    open = xclip.readAvailable();
  }
  // A child still running at the deadline gives -1 along with whatever it had written by then.
  return {xclip.exitStatus().value_or(-1), xclip.output()};
}

// An empty list means no item, several items, or one item without types.
std::vector<std::string> PasteboardFixture::itemTypes() {
  const auto items = pasteboard->pasteboardItems();
  if (items.size() != 1) return {};
  return items.front()->types();
}

std::optional<std::string> PasteboardFixture::read(const std::string& type,
                                                   std::int64_t maxLength) {
  const auto items = pasteboard->pasteboardItems();
  if (items.size() != 1) return std::nullopt;
  const std::optional<Bytes> data = items.front()->dataForType(type, maxLength);
  if (!data) return std::nullopt;
  return std::string(data->view());
}

}  // namespace ravelstash::testing
