// The clipboard monitor over GNOME's Wayland clipboard, through the extension and Xwayland:
// copies of Wayland and X11 programs recorded byte for byte, marked ones not, a silent owner
// holding up nothing, our write-back served whole and not recorded, and the whole entry put back
// when its program quits and Mutter keeps one type of it.
#include <poll.h>
#include <signal.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "capture/clipboard_monitor.h"
#include "capture/history_store.h"
#include "capture/selection_monitor.h"
#include "paste/paste_service.h"
#include "platform/gnome/gnome_pasteboard.h"
#include "platform/log.h"
#include "platform/posix/worker_thread.h"
#include "platform/primary_selection.h"
#include "platform/thumbnailer/linux_decoders.h"
#include "platform/x11/x11_pasteboard.h"
#include "platform/x11/x11_primary_selection.h"
#include "settings/settings.h"
#include "support/clipboard_entry.h"
#include "support/fake_defaults_store.h"
#include "support/fake_input_synthesizer.h"
#include "support/fake_keyboard_layout.h"
#include "support/fake_login_items.h"
#include "support/fake_main_queue.h"
#include "support/fake_workspace.h"
#include "support/image_fixtures.h"
#include "support/recording_log.h"
#include "support/temp_dir.h"
#include "support/test_bytes.h"
#include "x11/child_process.h"

namespace ravelstash::testing {
namespace {

using Clock = std::chrono::steady_clock;
using ::testing::ElementsAre;

constexpr auto kGenerous = std::chrono::seconds(25);
// Small enough for a silent owner to cost seconds.
constexpr CaptureLimits kLimits{std::chrono::seconds(3), std::chrono::seconds(3),
                                std::chrono::seconds(10)};

class GnomePasteboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run in scripts/headless-gnome, with Xwayland";
    ShellExtensionClient::Problem problem{};
    pasteboard_ = GnomePasteboard::open(QDBusConnection::sessionBus(), X11Pasteboard::open(""),
                                        kLimits, problem);
    ASSERT_NE(pasteboard_, nullptr) << ShellExtensionClient::describe(problem);
    ASSERT_NE(pasteboard_->x11(), nullptr);
    // Keeping a copy whose program quit is a write of ours, which could take the clipboard from
    // the copy a test makes next: only the test of keeping keeps.
    settings_.keepClipboardContent = false;
    store_ = std::make_unique<HistoryStore>(settings_);
    monitor_ = std::make_unique<ClipboardMonitor>(*pasteboard_, *store_, settings_, queue_,
                                                  decoders_.all(), decoding_);
    monitor_->start();
    settle();
  }
  void TearDown() override {
    monitor_.reset();
    store_.reset();
    pasteboard_.reset();
  }

  // One turn of the program's event loop.
  void turn() {
    pollfd descriptors[] = {{pasteboard_->x11()->fileDescriptor(), POLLIN, 0},
                            {pasteboard_->captureDescriptor(), POLLIN, 0},
                            {pasteboard_->selectionCaptureDescriptor(), POLLIN, 0},
                            {decoding_.fileDescriptor(), POLLIN, 0}};
    poll(descriptors, 4, 10);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    pasteboard_->x11()->processEvents();
    pasteboard_->deliverCaptures();
    pasteboard_->deliverSelectionCaptures();
    decoding_.deliver();
    queue_.runPending();
  }
  bool turnUntil(const std::function<bool()>& done) {
    const auto deadline = Clock::now() + kGenerous;
    while (!done() && Clock::now() < deadline) turn();
    return done();
  }
  // Turns a while, until the monitor has looked at what came and finished with it.
  void settle() {
    const auto until = Clock::now() + std::chrono::milliseconds(300);
    while (Clock::now() < until) turn();
    turnUntil([&] { return !monitor_->isBusy(); });
  }

  Entry frontEntry() const {
    Entry result;
    if (store_->items.get().empty()) return result;
    for (const auto& r : store_->items.get()[0].representations().at(0)) {
      result.emplace_back(r.type, std::string(r.data.view()));
    }
    return result;
  }
  std::size_t entries() const { return store_->items.get().size(); }
  // Waits until the newest entry is the one whose first type is `type`, then for the monitor.
  bool newestIs(const std::string& type) {
    return turnUntil([&] {
      return !monitor_->isBusy() && !frontEntry().empty() && frontEntry()[0].first == type;
    });
  }

  // Copies with wl-copy, a Wayland program, which serves until it ends.
  ChildProcess wlCopy(const std::string& type, const std::string& bytes) {
    const std::string file = writeFileIn(dir_.path().string(), "copied", bytes);
    return ChildProcess({"sh", "-c", "exec wl-copy --foreground -t \"$0\" <\"$1\"", type, file},
                        true);
  }
  // An X11 program on Xwayland owning the clipboard with `arguments` (rs_test_owner's).
  ChildProcess x11Owner(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {RS_TEST_OWNER_PATH};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    ChildProcess owner(argv);
    EXPECT_TRUE(owner.waitForLine("ready", kGenerous));
    return owner;
  }
  // What another Wayland program reads of the clipboard as `type`; its type list for "".
  std::string paste(const std::string& type) {
    ChildProcess reader(type.empty() ? std::vector<std::string>{"wl-paste", "--list-types"}
                                     : std::vector<std::string>{"wl-paste", "-n", "-t", type},
                        true);
    turnUntil([&] { return !reader.readAvailable(); });
    return reader.output();
  }
  Entry pasted(const Entry& entry) {
    Entry result;
    for (const auto& [type, bytes] : entry) result.emplace_back(type, paste(type));
    return result;
  }

  TempDir dir_;
  FakeDefaultsStore defaults_;
  FakeLoginItems loginItems_;
  Settings settings_{defaults_, loginItems_};
  FakeMainQueue queue_;
  LinuxDecoders decoders_;
  WorkerThread decoding_;
  std::unique_ptr<GnomePasteboard> pasteboard_;
  std::unique_ptr<HistoryStore> store_;
  std::unique_ptr<ClipboardMonitor> monitor_;
};

TEST_F(GnomePasteboardTest, CopiesAreRecordedByteForByte) {
  const auto encoded = fixtures::png(40, 30);
  const std::string png(encoded.begin(), encoded.end());
  const std::string blob = randomBytes(3 << 20, 21);
  {
    ChildProcess copy = wlCopy("image/png", png);
    ASSERT_TRUE(newestIs("image/png"));
    expectSameEntry(frontEntry(), {{"image/png", png}});
  }
  settle();
  ChildProcess copy = wlCopy("application/x-ravelstash-test", blob);
  ASSERT_TRUE(newestIs("application/x-ravelstash-test"));
  expectSameEntry(frontEntry(), {{"application/x-ravelstash-test", blob}});

  // An X11 program's types come in its order too.
  ChildProcess owner = x11Owner({"--text", "text/html", "<b>x</b>", "--text", "UTF8_STRING", "x"});
  ASSERT_TRUE(newestIs("text/html"));
  const Entry recorded = frontEntry();
  ASSERT_GE(recorded.size(), 2u);
  EXPECT_EQ(recorded[0], (std::pair<std::string, std::string>("text/html", "<b>x</b>")));
  EXPECT_EQ(recorded[1], (std::pair<std::string, std::string>("UTF8_STRING", "x")));
}

TEST_F(GnomePasteboardTest, MarkedCopyIsNotRecordedAndASilentOwnerHoldsUpNothing) {
  {
    ChildProcess secret = x11Owner(
        {"--text", "UTF8_STRING", "hunter2", "--text", "x-kde-passwordManagerHint", "secret"});
    settle();
    for (const auto& item : store_->items.get()) {
      EXPECT_NE(item.representations()[0][0].data.view(), "hunter2");
    }
  }
  ChildProcess silent = x11Owner({"--silent", "application/x-slow"});
  settle();
  const auto before = Clock::now();
  ChildProcess copy = wlCopy("text/plain;charset=utf-8", "after the silent one");
  ASSERT_TRUE(turnUntil(
      [&] { return !frontEntry().empty() && frontEntry()[0].second == "after the silent one"; }));
  EXPECT_LT(Clock::now() - before, kLimits.answerTimeout) << "the newer copy ended the read";
}

TEST_F(GnomePasteboardTest, OurWriteIsServedWholeAndNotRecorded) {
  const std::string blob = randomBytes(3 << 20, 22);
  const Entry entry = {{"text/plain;charset=utf-8", "ours"},
                       {"application/x-ravelstash-test", blob},
                       {"text/html", "<p>ours</p>"}};
  {
    ChildProcess owner = x11Owner(
        {"--text", "text/plain;charset=utf-8", "ours", "--file", "application/x-ravelstash-test",
         writeFileIn(dir_.path().string(), "blob", blob), "--text", "text/html", "<p>ours</p>"});
    ASSERT_TRUE(newestIs("text/plain;charset=utf-8"));
    ASSERT_EQ(frontEntry().size(), 3u);
  }
  settle();
  const std::size_t before = entries();
  FakeInputSynthesizer input([this] { return queue_.now(); });
  FakeWorkspace workspace;
  FakeKeyboardLayout layout;
  PasteService service(*monitor_, *store_, settings_, {input, workspace, layout, queue_});
  service.copyToPasteboard(store_->items.get()[0]);
  settle();
  expectSameEntry(pasted(entry), entry);
  settle();
  EXPECT_EQ(entries(), before) << "our own write is not recorded";
}

TEST_F(GnomePasteboardTest, WholeEntryComesBackWhenItsProgramQuits) {
  ChildProcess owner = x11Owner({"--text", "text/html", "<i>kept</i>", "--text", "UTF8_STRING",
                                 "kept", "--text", "application/x-ravelstash-test", "all of it"});
  ASSERT_TRUE(newestIs("text/html"));
  settings_.keepClipboardContent = true;
  const std::size_t before = entries();
  owner.stop();
  // Mutter keeps one type of it; the whole entry replaces that.
  ASSERT_TRUE(turnUntil([&] {
    return paste("").find("application/x-ravelstash-test") != std::string::npos;
  })) << paste("");
  EXPECT_EQ(paste("application/x-ravelstash-test"), "all of it");
  settle();
  EXPECT_EQ(entries(), before) << "Mutter's copy is no entry of its own";
}

// The selection, told and read through the extension and offered through Xwayland: one test of
// each setting.
class GnomeSelectionTest : public GnomePasteboardTest {
 protected:
  void SetUp() override {
    GnomePasteboardTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NE(pasteboard_->primarySelection(), nullptr);
    selection_ = std::make_unique<SelectionMonitor>(*pasteboard_->primarySelection(), *monitor_,
                                                    *store_, settings_, queue_);
    selection_->start();
  }
  void TearDown() override {
    selection_.reset();
    GnomePasteboardTest::TearDown();
  }
  PrimarySelection& primary() { return *pasteboard_->primarySelection(); }
  // Turns with time going by, as the rest before a read needs.
  bool turnInTimeUntil(const std::function<bool()>& done) {
    return turnUntil([&] {
      queue_.advance(Seconds(0.05));
      return done();
    });
  }

  std::unique_ptr<SelectionMonitor> selection_;
};

TEST_F(GnomeSelectionTest, TextSelectedInAWaylandProgramIsRecordedOnceItRests) {
  settings_.recordSelection = true;
  const std::int64_t before = primary().changeCount();
  const std::string file = writeFileIn(dir_.path().string(), "selected", "selected on GNOME");
  ChildProcess select({"sh", "-c", "exec wl-copy --primary --foreground <\"$0\"", file}, true);
  ASSERT_TRUE(turnUntil([&] { return primary().changeCount() != before; }));
  for (const ClipboardItem& entry : store_->items.get())
    EXPECT_NE(entry.representations()[0][0].data.view(), "selected on GNOME")
        << "not before the rest";
  ASSERT_TRUE(turnInTimeUntil([&] {
    return !selection_->isBusy() && !frontEntry().empty() &&
           frontEntry()[0].second == "selected on GNOME";
  }));
  EXPECT_FALSE(pasteboard_->x11()->ownsClipboard()) << "not kept in step unless asked";
}

TEST_F(GnomeSelectionTest, ACopyIsOfferedAsTheSelectionAndNotReadBack) {
  settings_.syncSelection = true;
  settle();  // the selection of an earlier test may still be going
  const std::int64_t count = primary().changeCount();
  const std::size_t before = entries();  // the session's clipboard of the tests before
  ChildProcess copy = wlCopy("text/plain;charset=utf-8", "copied on GNOME");
  ASSERT_TRUE(turnUntil([&] {
    return !frontEntry().empty() && frontEntry()[0].second == "copied on GNOME" &&
           pasteboard_->x11()->primary().owns();
  }));
  ChildProcess reader({"wl-paste", "--primary", "-n", "-t", "text/plain;charset=utf-8"}, true);
  turnUntil([&] { return !reader.readAvailable(); });
  EXPECT_EQ(reader.output(), "copied on GNOME");
  for (int turns = 0; turns < 20; ++turns) {  // a second, for a read that should not come
    turn();
    queue_.advance(Seconds(0.05));
  }
  EXPECT_EQ(primary().changeCount(), count) << "our own selection is no change";
  EXPECT_EQ(entries(), before + 1);
}

// Without Xwayland the extension sets the clipboard, one type only: the entry's first, and the
// log says what was left out.
TEST_F(GnomePasteboardTest, WithoutXwaylandTheFirstTypeGoesBackAndTheRestIsNamed) {
  monitor_.reset();
  pasteboard_.reset();
  RecordingLog log;
  setLogChannel(&log);
  ShellExtensionClient::Problem problem{};
  auto alone = GnomePasteboard::open(QDBusConnection::sessionBus(), nullptr, kLimits, problem);
  ASSERT_NE(alone, nullptr);
  EXPECT_NE(log.find("No Xwayland to write the clipboard through"), nullptr);
  const std::int64_t before = alone->changeCount();
  alone->writeObjects({{{"text/html", Bytes(std::string("<b>first</b>"))},
                        {"text/plain;charset=utf-8", Bytes(std::string("first"))}}});
  EXPECT_EQ(alone->changeCount(), before + 1);
  EXPECT_THAT(alone->types(), ElementsAre("text/html"));
  // The shell serves it: no event of ours needs handling meanwhile.
  const auto read = [](const std::vector<std::string>& argv) {
    ChildProcess reader(argv, true);
    const auto deadline = Clock::now() + kGenerous;
    while (reader.readAvailable() && Clock::now() < deadline) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return reader.output();
  };
  EXPECT_EQ(read({"wl-paste", "--list-types"}), "text/html\n");
  EXPECT_EQ(read({"wl-paste", "-n", "-t", "text/html"}), "<b>first</b>");
  EXPECT_NE(log.find("The clipboard took \"text/html\" only; 1 other types were left out"),
            nullptr);
  // The extension's news of that write is no change.
  const auto until = Clock::now() + std::chrono::milliseconds(300);
  while (Clock::now() < until) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(alone->changeCount(), before + 1);
  setLogChannel(nullptr);
}

}  // namespace
}  // namespace ravelstash::testing
