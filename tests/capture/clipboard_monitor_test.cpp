#include "capture/clipboard_monitor.h"

#include <functional>
#include <limits>

#include "capture/history_store.h"
#include "capture_fixture.h"
#include "settings/settings.h"
#include "support/fake_background_queue.h"
#include "support/fake_defaults_store.h"
#include "support/fake_log.h"
#include "support/fake_login_items.h"
#include "support/fake_main_queue.h"
#include "support/image_fixtures.h"

namespace ravelstash {
namespace {

class ClipboardMonitorTest : public CaptureFixture {
 protected:
  ClipboardMonitorTest() { pasteboard_.runCapturesOn(queue_); }

  void copy(const std::string& text, std::vector<FakePasteboard::Offer> more = {}) {
    FakePasteboard::Item item = {{"UTF8_STRING", text}};
    item.insert(item.end(), more.begin(), more.end());
    pasteboard_.setContents({item});
  }

  // A look now, and the capture it starts.
  void check() {
    monitor().checkForChanges();
    queue_.runPending();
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
  // A queue of its own, so that tests see the entry before its thumbnail.
  FakeMainQueue decodingQueue_;
  FakeBackgroundQueue decoding_{decodingQueue_};
  FakeDefaultsStore defaults_;
  FakeLoginItems loginItems_;
  Settings settings_{defaults_, loginItems_};
  HistoryStore store_{settings_};
  // Made once the test has set the clipboard up: what is there at creation counts as seen.
  std::optional<ClipboardMonitor> monitor_;

  ClipboardMonitor& monitor() {
    if (!monitor_) monitor_.emplace(pasteboard_, store_, settings_, queue_, decoders_, decoding_);
    return *monitor_;
  }
};

TEST_F(ClipboardMonitorTest, ContentPresentAtStartIsNotRecordedTheNextCopyIs) {
  copy("before start");
  monitor().start();
  queue_.advance(Seconds(2));
  EXPECT_TRUE(history().empty());
  copy("after start");
  queue_.runPending();
  EXPECT_EQ(history(), std::vector<std::string>{"after start"});
  EXPECT_EQ(logged(), std::vector<std::string>{"Captured clipboard item, 11 bytes"});
}

TEST_F(ClipboardMonitorTest, LooksWhenTheClipboardReportsAChangeAndNothingRunsWhileIdle) {
  monitor().start();
  monitor().start();
  EXPECT_EQ(queue_.pendingCount(), 0u) << "no timer";
  queue_.advance(Seconds(60));
  EXPECT_EQ(pasteboard_.backgroundReads(), 0);

  copy("x");
  EXPECT_EQ(queue_.pendingCount(), 1u) << "one look, on the next turn";
  queue_.runPending();
  EXPECT_EQ(history(), std::vector<std::string>{"x"});
  EXPECT_EQ(queue_.pendingCount(), 0u);
  EXPECT_FALSE(queue_.nextDueIn());
}

TEST_F(ClipboardMonitorTest, WithoutReportsOfChangesItLooksEveryHalfSecond) {
  pasteboard_.reportsChanges = false;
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
    check();
    check();
    EXPECT_TRUE(history().empty());
    EXPECT_EQ(logged(),
              std::vector<std::string>{"Skipping transient/concealed clipboard contents"});
  }
}

TEST_F(ClipboardMonitorTest, ContentOverTheSizeLimitIsSkipped) {
  settings_.maxItemSizeMB = 1;
  monitor();
  copy(std::string((1 << 20) + 1, 'x'));
  check();
  settings_.maxItemSizeMB = 0;
  copy("tiny");
  check();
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

TEST_F(ClipboardMonitorTest, TwoCopiesBeforeOneLookRecordTheLaterOnly) {
  monitor().start();
  copy("first");
  copy("second");
  queue_.runPending();
  EXPECT_EQ(history(), std::vector<std::string>{"second"});
  EXPECT_EQ(pasteboard_.backgroundReads(), 1);
}

TEST_F(ClipboardMonitorTest, CopyDuringACaptureEndsItAndIsRecorded) {
  monitor().start();
  bool copiedMeanwhile = false;
  pasteboard_.beforeRead = [&](const std::string&) {
    if (copiedMeanwhile) return;
    copiedMeanwhile = true;
    copy("second");
  };
  copy("first");
  queue_.runPending();
  EXPECT_EQ(pasteboard_.backgroundReads(), 2);
  EXPECT_EQ(history(), std::vector<std::string>{"second"});
  EXPECT_EQ(logged(), std::vector<std::string>{"Captured clipboard item, 6 bytes"});
}

TEST_F(ClipboardMonitorTest, SameTextCopiedTwiceWithAPerCopyTargetIsOneEntry) {
  monitor().start();
  copy("same", {{"chromium/x-internal-source-rfh-token", "copy 1"}});
  queue_.runPending();
  copy("other");
  queue_.runPending();
  copy("same", {{"chromium/x-internal-source-rfh-token", "copy 2"}});
  queue_.runPending();
  EXPECT_EQ(history(), (std::vector<std::string>{"same", "other"}));
  EXPECT_EQ(store_.items.get()[0].representations()[0][1].data.view(), "copy 2")
      << "the newer copy's target is what is written back";
}

TEST_F(ClipboardMonitorTest, NewChangeDropsTheCaptureNotYetBack) {
  monitor();
  copy("first");
  monitor().checkForChanges();  // its capture is under way
  copy("second");
  monitor().checkForChanges();
  queue_.runPending();
  EXPECT_EQ(history(), std::vector<std::string>{"second"});
}

TEST_F(ClipboardMonitorTest, OwnWriteIsIgnoredAndAForeignCopyRightAfterIsRecorded) {
  monitor().start();
  pasteboard_.clearContents();
  pasteboard_.writeObjects({{{"UTF8_STRING", Bytes(std::string_view("mine"))}}});
  monitor().ignoredChangeCount = pasteboard_.changeCount();
  queue_.runPending();
  EXPECT_TRUE(history().empty());
  EXPECT_TRUE(logged().empty()) << "the program's own write is not logged";
  EXPECT_EQ(pasteboard_.backgroundReads(), 0);

  copy("theirs");
  queue_.runPending();
  EXPECT_EQ(history(), std::vector<std::string>{"theirs"});
}

TEST_F(ClipboardMonitorTest, DestroyedMonitorStopsWatchingAndDropsItsCapture) {
  monitor().start();
  copy("x");
  monitor().checkForChanges();
  monitor_.reset();
  queue_.runPending();
  copy("y");
  queue_.advance(Seconds(1));
  EXPECT_TRUE(history().empty());
}

TEST_F(ClipboardMonitorTest, ImageEntryLandsFirstAndItsThumbnailAfter) {
  const auto encoded = fixtures::png(64, 48);
  monitor();
  pasteboard_.setContents({{{"image/png", std::string(encoded.begin(), encoded.end())}}});
  check();
  ASSERT_EQ(store_.items.get().size(), 1u);
  const ClipboardItem entry = store_.items.get()[0];
  EXPECT_TRUE(entry.awaitsDecoding());
  EXPECT_EQ(decoding_.started(), 1);

  decodingQueue_.runPending();
  ASSERT_EQ(store_.items.get().size(), 1u);
  const ClipboardItem decoded = store_.items.get()[0];
  EXPECT_EQ(decoded.id(), entry.id());
  EXPECT_EQ(decoded.contentHash(), entry.contentHash());
  const auto* image = std::get_if<ClipboardItem::Kind::Image>(&decoded.kind().value);
  ASSERT_NE(image, nullptr);
  ASSERT_TRUE(image->thumbnail);
  EXPECT_EQ(image->pixelSize, (PixelSize{64, 48}));
  EXPECT_EQ(logged(), (std::vector<std::string>{
                          "Captured clipboard item, " + std::to_string(encoded.size()) + " bytes",
                          "Image thumbnail ready"}));

  // The same image again needs no second decoding.
  pasteboard_.setContents({{{"image/png", std::string(encoded.begin(), encoded.end())}}});
  check();
  EXPECT_FALSE(store_.items.get()[0].awaitsDecoding());
  EXPECT_EQ(decoding_.started(), 1);
}

TEST_F(ClipboardMonitorTest, UndecodableImageIsClassifiedByItsOtherTypesAfterDecoding) {
  monitor();
  pasteboard_.setContents({{{"image/png", "not a png"}, {"UTF8_STRING", "caption"}}});
  check();
  EXPECT_TRUE(store_.items.get()[0].awaitsDecoding());
  decodingQueue_.runPending();
  const auto* text = std::get_if<ClipboardItem::Kind::Text>(&store_.items.get()[0].kind().value);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->preview, "caption");
}

TEST_F(ClipboardMonitorTest, FilesAndTextNeedNoDecoding) {
  monitor();
  pasteboard_.setContents({{{"text/uri-list", "file:///tmp/a.png\r\n"}, {"image/png", "x"}}});
  check();
  EXPECT_TRUE(
      std::holds_alternative<ClipboardItem::Kind::Files>(store_.items.get()[0].kind().value));
  copy("text");
  check();
  EXPECT_EQ(decoding_.started(), 0);
}

// What the clipboard offers now, type and bytes.
std::vector<std::pair<std::string, std::string>> offered(FakePasteboard& pasteboard) {
  std::vector<std::pair<std::string, std::string>> offers;
  for (const auto& item : pasteboard.pasteboardItems()) {
    for (const std::string& type : item->types()) {
      const auto data = item->dataForType(type, std::numeric_limits<std::int64_t>::max());
      offers.emplace_back(type, data ? std::string(data->view()) : "(none)");
    }
  }
  return offers;
}

using Offers = std::vector<std::pair<std::string, std::string>>;

TEST_F(ClipboardMonitorTest, RecordedCopyOutlivesTheProgramThatCopiedIt) {
  monitor().start();
  copy("older");
  queue_.runPending();
  copy("kept", {{"text/html", "<b>kept</b>"}});
  queue_.runPending();
  pasteboard_.ownerLeaves();
  queue_.runPending();
  EXPECT_EQ(offered(pasteboard_), (Offers{{"UTF8_STRING", "kept"}, {"text/html", "<b>kept</b>"}}));
  // Our own offer is not recorded, and the entry stays where it was.
  queue_.runPending();
  EXPECT_EQ(history(), (std::vector<std::string>{"kept", "older"}));
  EXPECT_FALSE(monitor().isBusy());
}

TEST_F(ClipboardMonitorTest, ContentThatWasNotRecordedIsNotBroughtBack) {
  struct Case {
    const char* name;
    std::function<void()> copyAndQuit;
  };
  const Case cases[] = {
      {"marked secret",
       [this] {
         copy("hunter2", {{"x-kde-passwordManagerHint", "secret"}});
         queue_.runPending();
         pasteboard_.ownerLeaves();
       }},
      {"over the size limit",
       [this] {
         settings_.maxItemSizeMB = 1;
         copy(std::string((1 << 20) + 1, 'x'));
         queue_.runPending();
         pasteboard_.ownerLeaves();
       }},
      {"capture cut short by the owner quitting",
       [this] {
         pasteboard_.beforeRead = [this](const std::string&) {
           pasteboard_.beforeRead = nullptr;
           pasteboard_.ownerLeaves();
         };
         copy("half read");
       }},
      {"cleared on purpose, not quit",
       [this] {
         copy("cleared");
         queue_.runPending();
         pasteboard_.setContents({});
       }},
      {"the newest entry deleted by the user",
       [this] {
         copy("deleted");
         queue_.runPending();
         store_.remove(store_.items.get().front().id());
         pasteboard_.ownerLeaves();
       }},
      {"keeping turned off",
       [this] {
         settings_.keepClipboardContent = false;
         copy("not kept");
         queue_.runPending();
         pasteboard_.ownerLeaves();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    monitor_.reset();
    store_.items = {};
    settings_.keepClipboardContent = true;
    monitor().start();
    copy("earlier entry");  // recorded: never the one to bring back
    queue_.runPending();
    c.copyAndQuit();
    queue_.runPending();
    EXPECT_TRUE(offered(pasteboard_).empty());
  }
}

TEST_F(ClipboardMonitorTest, QuittingProgramIsAnsweredOnceItsCopyIsHeld) {
  monitor().start();
  ASSERT_TRUE(pasteboard_.keepOffered());
  copy("handed over");
  // Asked before the look at its copy has run: the answer waits for the capture.
  const auto answer = pasteboard_.handOver();
  EXPECT_FALSE(answer->has_value());
  queue_.runPending();
  EXPECT_EQ(*answer, std::optional<bool>(true));
  EXPECT_EQ(offered(pasteboard_), (Offers{{"UTF8_STRING", "handed over"}}));
  queue_.runPending();
  EXPECT_EQ(history(), std::vector<std::string>{"handed over"});

  // A secret is refused and stays the program's own, to go when it quits.
  copy("hunter2", {{"x-kde-passwordManagerHint", "secret"}});
  const auto refused = pasteboard_.handOver();
  queue_.runPending();
  EXPECT_EQ(*refused, std::optional<bool>(false));
  EXPECT_EQ(offered(pasteboard_).front().second, "hunter2");

  // A newer copy before the capture came back: the program's content is no longer curren
  copy("superseded");
  const auto late = pasteboard_.handOver();
  copy("newer");
  queue_.runPending();
  EXPECT_EQ(*late, std::optional<bool>(false));
  EXPECT_EQ(history(), (std::vector<std::string>{"newer", "handed over"}));
}

TEST_F(ClipboardMonitorTest, TheHandoverIsOfferedWhileKeepingIsOn) {
  monitor().start();
  EXPECT_TRUE(pasteboard_.keepOffered());
  settings_.keepClipboardContent = false;
  EXPECT_FALSE(pasteboard_.keepOffered());
  settings_.keepClipboardContent = true;
  EXPECT_TRUE(pasteboard_.keepOffered());

  // Where another manager has the handover, copies still outlive their owners.
  monitor_.reset();
  pasteboard_.canOfferToKeep = false;
  monitor().start();
  copy("kept anyway");
  queue_.runPending();
  pasteboard_.ownerLeaves();
  queue_.runPending();
  EXPECT_EQ(offered(pasteboard_), (Offers{{"UTF8_STRING", "kept anyway"}}));
}

}  // namespace
}  // namespace ravelstash
