#include "capture/clipboard_monitor.h"

#include "capture/history_store.h"
#include "capture_fixture.h"
#include "settings/settings.h"
#include "support/fake_defaults_store.h"
#include "support/fake_log.h"
#include "support/fake_login_items.h"
#include "support/fake_main_queue.h"

namespace ravelstash {
namespace {

class ClipboardMonitorTest : public CaptureFixture {
 protected:
  void copy(const std::string& text, std::vector<FakePasteboard::Offer> more = {}) {
    FakePasteboard::Item item = {{"UTF8_STRING", text}};
    item.insert(item.end(), more.begin(), more.end());
    pasteboard_.setContents({item});
  }

  std::vector<std::string> history() const {
    std::vector<std::string> texts;
    for (const auto& entry : store_.items.get()) {
      texts.emplace_back(entry.representations()[0][0].data.view());
    }
    return texts;
  }

  std::vector<std::string> logged() const {
    std::vector<std::string> lines;
    for (const auto& line : log_.lines()) {
      EXPECT_EQ(line.category, "monitor");
      EXPECT_EQ(line.level, LogLevel::debug);
      lines.push_back(line.message);
    }
    return lines;
  }

  FakeLog log_;
  FakeMainQueue queue_;
  FakeDefaultsStore defaults_;
  FakeLoginItems loginItems_;
  Settings settings_{defaults_, loginItems_};
  HistoryStore store_{settings_};
  // Made once the test has set the clipboard up: what is there at creation counts as seen.
  std::optional<ClipboardMonitor> monitor_;

  ClipboardMonitor& monitor() {
    if (!monitor_) monitor_.emplace(pasteboard_, store_, settings_, queue_, decoders_);
    return *monitor_;
  }
};

TEST_F(ClipboardMonitorTest, ContentPresentAtStartIsNotRecordedTheNextCopyIs) {
  copy("before start");
  monitor().start();
  queue_.advance(Seconds(2));
  EXPECT_TRUE(history().empty());
  copy("after start");
  queue_.advance(Seconds(0.5));
  EXPECT_EQ(history(), std::vector<std::string>{"after start"});
  EXPECT_EQ(logged(), std::vector<std::string>{"Captured clipboard item, 11 bytes"});
}

TEST_F(ClipboardMonitorTest, PollsEveryHalfSecondAndStartingTwiceMakesOneTimer) {
  monitor().start();
  monitor().start();
  EXPECT_EQ(queue_.pendingCount(), 1u);
  copy("x");
  queue_.advance(Seconds(0.4));
  EXPECT_TRUE(history().empty());
  queue_.advance(Seconds(0.1));
  EXPECT_EQ(history().size(), 1u);
}

TEST_F(ClipboardMonitorTest, MarkedContentIsSkippedAndNotRetried) {
  for (const char* marker : {"org.nspasteboard.TransientType", "org.nspasteboard.ConcealedType",
                             "x-kde-passwordManagerHint"}) {
    SCOPED_TRACE(marker);
    log_.clear();
    monitor();
    copy("hunter2", {{marker, "secret"}});
    monitor().checkForChanges();
    monitor().checkForChanges();
    EXPECT_TRUE(history().empty());
    EXPECT_EQ(logged(),
              std::vector<std::string>{"Skipping transient/concealed clipboard contents"});
  }
}

TEST_F(ClipboardMonitorTest, ContentOverTheSizeLimitIsSkipped) {
  settings_.maxItemSizeMB = 1;
  monitor();
  copy(std::string((1 << 20) + 1, 'x'));
  monitor().checkForChanges();
  settings_.maxItemSizeMB = 0;
  copy("tiny");
  monitor().checkForChanges();
  EXPECT_TRUE(history().empty());
  EXPECT_EQ(logged(),
            std::vector<std::string>(2, "Skipping clipboard contents (empty or over size limit)"));
}

TEST_F(ClipboardMonitorTest, BudgetIsTheLimitInMebibytesSaturating) {
  EXPECT_EQ(ClipboardMonitor::budget(20), 20971520);
  EXPECT_EQ(ClipboardMonitor::budget(0), 0);
  EXPECT_EQ(ClipboardMonitor::budget(-3), -3 * 1048576);
  EXPECT_EQ(ClipboardMonitor::budget(std::int64_t{1} << 43),
            std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(ClipboardMonitor::budget(std::numeric_limits<std::int64_t>::max()),
            std::numeric_limits<std::int64_t>::max());
  EXPECT_LT(ClipboardMonitor::budget(std::numeric_limits<std::int64_t>::min()), 0);
}

TEST_F(ClipboardMonitorTest, TwoCopiesBetweenTicksRecordTheLaterOnly) {
  monitor().start();
  copy("first");
  copy("second");
  queue_.advance(Seconds(0.5));
  EXPECT_EQ(history(), std::vector<std::string>{"second"});
}

TEST_F(ClipboardMonitorTest, OwnWriteIsIgnoredAndAForeignCopyRightAfterIsRecorded) {
  monitor();
  pasteboard_.clearContents();
  pasteboard_.writeObjects({{{"UTF8_STRING", Bytes(std::string_view("mine"))}}});
  monitor().ignoredChangeCount = pasteboard_.changeCount();
  monitor().checkForChanges();
  EXPECT_TRUE(history().empty());
  EXPECT_TRUE(logged().empty()) << "the program's own write is not logged";

  copy("theirs");
  monitor().checkForChanges();
  EXPECT_EQ(history(), std::vector<std::string>{"theirs"});
}

TEST_F(ClipboardMonitorTest, DestroyedMonitorStopsPolling) {
  monitor().start();
  monitor_.reset();
  copy("x");
  queue_.advance(Seconds(1));
  EXPECT_TRUE(history().empty());
}

}  // namespace
}  // namespace ravelstash
