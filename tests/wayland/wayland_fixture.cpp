/*
 * Gives each parameterised test a compositor of its own, a connection to it and a pasteboard on
 * that connection, and runs the client programs on the other side. SetUp builds these in that
 * order and TearDown drops them in reverse, since each is built from the one before. Helpers that
 * make another program the clipboard owner note the change count, start the program, then wait for
 * the count to move. Readers need the pasteboard to answer them, so its events are processed while
 * their output is collected.
 */
#include "wayland/wayland_fixture.h"

#include <poll.h>
#include <signal.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

#include "support/session_bus.h"

namespace ravelstash::testing {
namespace {

// How long a child may take to start and own the clipboard on a loaded machine.
constexpr auto kStartTimeout = std::chrono::seconds(20);

}  // namespace

CompositorProcess::CompositorProcess(Compositor kind, const std::string& directory) {
  // Both sway kinds start the same compositor; what sets them apart is the protocol choice made in
  // reopen().
  if (kind != Compositor::test) {
    sway_ = std::make_unique<HeadlessSway>();
    socket_ = sway_->socket();
    return;
  }
  socket_ = directory + "/wayland-test";
  testCompositor_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{RS_TEST_COMPOSITOR_PATH, "--socket", socket_});
  // False also comes early when the child closes its output. The throw destroys the members
  // already built, which stops the child.
  if (!testCompositor_->waitForLine("ready", kStartTimeout)) {
    throw std::runtime_error("rs_test_compositor did not start");
  }
}

void CompositorProcess::finishDevices() {
  // On null the assertion returns from this function, so the signal below is not reached.
  ASSERT_NE(testCompositor_, nullptr) << "only the test compositor is told to end devices";
  testCompositor_->sendSignal(SIGUSR1);
}

void PrintTo(Compositor compositor, std::ostream* out) {
  *out << (compositor == Compositor::sway      ? "headless sway"
           : compositor == Compositor::swayWlr ? "headless sway, wlr-data-control"
                                               : "rs_test_compositor");
}

// gtest accepts only letters, digits and underscores in these names, so the spaced texts of
// PrintTo would not do.
std::string compositorName(const ::testing::TestParamInfo<Compositor>& info) {
  return info.param == Compositor::sway      ? "Sway"
         : info.param == Compositor::swayWlr ? "SwayWlr"
                                             : "TestCompositor";
}

void WaylandFixture::SetUp() {
  setLogChannel(&log);
  char pattern[] = "/tmp/rs_wayland_test.XXXXXX";
  // mkdtemp fills in the X's in place, hence a writable array. On failure `directory` stays empty
  // and TearDown removes nothing.
  ASSERT_NE(mkdtemp(pattern), nullptr);
  directory = pattern;
  compositor = std::make_unique<CompositorProcess>(GetParam(), directory);
  // For every program a test starts; we connect by the path itself. No X server or session bus
  // of the machine's is theirs.
  setenv("WAYLAND_DISPLAY", compositor->socket().c_str(), 1);
  // libwayland prefers an inherited WAYLAND_SOCKET descriptor to WAYLAND_DISPLAY, so a leftover
  // one would lead programs elsewhere.
  unsetenv("WAYLAND_SOCKET");
  unsetenv("DISPLAY");
  useNoSessionBus();
  connection = WaylandConnection::open(compositor->socket());
  ASSERT_NE(connection, nullptr);
  if (GetParam() == Compositor::swayWlr && !connection->global("ext_data_control_manager_v1")) {
    GTEST_SKIP() << "this sway offers wlr-data-control alone: the Sway runs test it";
  }
  reopen(kLimits);
}

void WaylandFixture::reopen(WaylandCaptureLimits limits) {
  // The old pasteboard goes first, so two never share the connection.
  pasteboard.reset();
  const bool wlrOnly = GetParam() == Compositor::swayWlr;
  pasteboard = WaylandPasteboard::open(
      *connection, limits,
      wlrOnly ? DataControl::Protocols::wlrOnly : DataControl::Protocols::newestOffered);
  ASSERT_NE(pasteboard, nullptr);
  // The newer protocol wherever the compositor offers it: the test compositor, sway 1.11 and
  // later; sway before that has wlr-data-control alone.
  EXPECT_STREQ(pasteboard->protocolName(),
               !wlrOnly && connection->global("ext_data_control_manager_v1")
                   ? "ext-data-control-v1"
                   : "wlr-data-control-unstable-v1");
}

void WaylandFixture::TearDown() {
  pasteboard.reset();
  connection.reset();
  compositor.reset();
  // The channel points at this fixture's own log member and must be cleared before that is
  // destroyed.
  setLogChannel(nullptr);
  if (!directory.empty()) std::filesystem::remove_all(directory);
}

std::string WaylandFixture::writeFile(const std::string& name, const std::string& bytes) {
  return writeFileIn(directory, name, bytes);
}

ChildProcess WaylandFixture::startOwner(const std::vector<std::string>& arguments) {
  // Taken before the program starts: a count read afterwards could already include its copy, and
  // the wait would then run to its timeout.
  const std::int64_t before = pasteboard->changeCount();
  std::vector<std::string> argv = {RS_WAYLAND_TEST_OWNER_PATH};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  ChildProcess owner(argv);
  EXPECT_TRUE(owner.waitForLine("ready", kStartTimeout)) << "the test owner did not start";
  waitForChange(before);
  return owner;
}

// The type and the file's path reach the shell as $0 and $1, so neither is parsed as shell text.
// Through exec, wl-copy takes over the shell's pid, which is the one stop() signals.
ChildProcess WaylandFixture::copyWithWlCopy(const std::string& type, const std::string& bytes) {
  const std::int64_t before = pasteboard->changeCount();
  // In the foreground, so that the copy is this child: it ends with the object.
  ChildProcess copy({"sh", "-c", "exec wl-copy --foreground -t \"$0\" <\"$1\"", type,
                     writeFile("wl-copy-input", bytes)},
                    true);
  waitForChange(before);
  return copy;
}

std::int64_t WaylandFixture::waitForChange(std::int64_t from) {
  return waitForPasteboardChange(*pasteboard, from, kStartTimeout);
}

ChildProcess WaylandFixture::startReader(const std::string& type, bool primary) {
  std::vector<std::string> argv;
  if (GetParam() != Compositor::test) {
    argv = {"wl-paste", "--no-newline"};
    if (type.empty()) {
      argv.push_back("--list-types");
    } else {
      argv.insert(argv.end(), {"--type", type});
    }
  } else {
    argv = {RS_WAYLAND_TEST_OWNER_PATH};
    if (type.empty()) {
      argv.push_back("--list");
    } else {
      argv.insert(argv.end(), {"--read", type});
    }
  }
  if (primary) argv.push_back("--primary");
  return ChildProcess(argv, true);
}

// A reader counts as done only when its output has closed and its exit status is known; either can
// come first.
bool WaylandFixture::serveReaders(const std::vector<ChildProcess*>& readers) {
  const auto deadline = Clock::now() + kGenerous;
  for (;;) {
    std::vector<pollfd> descriptors = {{pasteboard->fileDescriptor(), POLLIN, 0}};
    bool running = false;
    for (ChildProcess* reader : readers) {
      if (reader->readAvailable()) {
        descriptors.push_back({reader->outputDescriptor(), POLLIN, 0});
        running = true;
      } else if (!reader->exitStatus()) {
        running = true;
      }
    }
    if (!running) return true;
    if (Clock::now() >= deadline) return false;
    // A reader whose output has closed has no descriptor here, so the 20 ms limit is what gets its
    // exit noticed.
    poll(descriptors.data(), descriptors.size(), 20);
    pasteboard->processEvents();
  }
}

WaylandFixture::Output WaylandFixture::paste(const std::string& type, bool primary) {
  ChildProcess reader = startReader(type, primary);
  // The result can be dropped: a reader still running has no exit status, which becomes -1 beside
  // whatever output had arrived.
  serveReaders({&reader});
  return {reader.exitStatus().value_or(-1), reader.output()};
}

std::vector<std::string> WaylandFixture::itemTypes() {
  const auto items = pasteboard->pasteboardItems();
  // Anything but exactly one item gives an empty list, the same answer as an item without types.
  if (items.size() != 1) return {};
  return items.front()->types();
}

std::optional<std::string> WaylandFixture::read(const std::string& type, std::int64_t maxLength) {
  const auto items = pasteboard->pasteboardItems();
  if (items.size() != 1) return std::nullopt;
  const std::optional<Bytes> data = items.front()->dataForType(type, maxLength);
  if (!data) return std::nullopt;
  return std::string(data->view());
}

}  // namespace ravelstash::testing
