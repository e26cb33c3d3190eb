/*
 * Checks the object that keeps pinned history entries in a file between runs. With the setting on,
 * it reads the file through the background queue at the start, puts the restored pins ahead of
 * newer ones, and rewrites the file after the pins change; switching the setting off deletes the
 * file. The tests hold the main queue and the background queue by hand, so they can look at the
 * state between a request and its completion. The fake file counts reads, replacements and
 * removals, which shows not just what was written but how often.
 */
#include "capture/pin_keeper.h"

#include <functional>
#include <optional>

#include "capture/history_store.h"
#include "capture/pinned_entries_format.h"
#include "capture_fixture.h"
#include "settings/settings.h"
#include "support/fake_background_queue.h"
#include "support/fake_defaults_store.h"
#include "support/fake_log.h"
#include "support/fake_login_items.h"
#include "support/fake_main_queue.h"
#include "support/fake_pinned_entries_file.h"
#include "support/image_fixtures.h"
#include "support/test_bytes.h"

namespace ravelstash {
namespace {

namespace format = pinned_entries_format;

// 20 MiB, far more than any entry in these tests, so decoding here skips nothing for its size.
constexpr std::int64_t kBudget = 20 << 20;

class PinKeeperTest : public CaptureFixture {
 protected:
  // One item with one type, which is what lets the helpers below read index [0][0] without a
  // check.
  ClipboardItem item(const std::string& text) { return *capture({{{"UTF8_STRING", text}}}); }

  // Built on first use, so a test can first prepare the settings and the file that the keeper
  // meets when it starts. After a reset, the next call builds a new keeper on the same store and
  // file.
  PinKeeper& keeper() {
    if (!keeper_) keeper_.emplace(store_, settings_, file_, queue_, background_, decoders_);
    return *keeper_;
  }

  // Runs the event loop and the background work until neither has anything left.
  void settle() {
    // Work on one queue can post to the other, as when a finished read hands its entries back, so
    // a single pass over both would not be enough.
    while (queue_.pendingCount() > 0 || backgroundQueue_.pendingCount() > 0) {
      queue_.runPending();
      backgroundQueue_.runPending();
    }
  }

  // Adds an entry of `text` and pins it.
  Uuid pinned(const std::string& text) {
    // Kept in a local because its id is needed after the add, both for the pin and for the caller.
    ClipboardItem entry = item(text);
    store_.add(entry);
    store_.pin(entry.id());
    return entry.id();
  }

  // The first representation's text of each entry in the file.
  std::vector<std::string> fileTexts() const {
    // EXPECT does not stop the function, so the return below is needed to keep from dereferencing
    // an empty optional.
    EXPECT_TRUE(file_.bytes.has_value());
    if (!file_.bytes) return {};
    const format::Decoded decoded = format::decode(*file_.bytes, kBudget);
    EXPECT_FALSE(decoded.problem);
    std::vector<std::string> texts;
    for (const auto& entry : decoded.entries) {
      texts.emplace_back(entry.representations[0][0].data.view());
    }
    return texts;
  }

  std::vector<std::string> pinnedTexts() const {
    std::vector<std::string> texts;
    // This order puts the pins first, in the order they were made, but the unpinned entries follow
    // them, hence the filter.
    for (const auto& entry : HistoryStore::pinnedFirst(store_.items, store_.pinned)) {
      if (store_.isPinned(entry.id()))
        texts.emplace_back(entry.representations()[0][0].data.view());
    }
    return texts;
  }

  std::vector<std::string> errors() const {
    std::vector<std::string> lines;
    for (const auto& line : log_.lines()) {
      // Checked for lines of every level, though only the errors are returned.
      EXPECT_EQ(line.category, "pins");
      if (line.level == LogLevel::error) lines.push_back(line.message);
    }
    return lines;
  }

  FakeLog log_;
  FakeMainQueue queue_;
  // A queue of its own, so that tests see what happens before the file's work is done.
  FakeMainQueue backgroundQueue_;
  // Wraps the queue above, so it has to be declared after it.
  FakeBackgroundQueue background_{backgroundQueue_};
  FakePinnedEntriesFile file_;
  FakeDefaultsStore defaults_;
  FakeLoginItems loginItems_;
  Settings settings_{defaults_, loginItems_};
  HistoryStore store_{settings_};
  // Declared last so that it is destroyed first: its destructor may still write pins, and needs
  // the store, the settings, the file and the queues for that.
  std::optional<PinKeeper> keeper_;
};

TEST_F(PinKeeperTest, OffByDefaultTouchesNoFile) {
  keeper();
  pinned("a");
  settle();
  keeper_.reset();
  // Counts cannot be negative, so a sum of zero means that each of the three is zero.
  EXPECT_EQ(file_.reads() + file_.replaces() + file_.removes(), 0);
}

TEST_F(PinKeeperTest, TurningItOnWritesTheCurrentPinsInOrderAndOffDeletesTheFile) {
  keeper();
  pinned("a");
  store_.add(item("unpinned"));
  const Uuid b = pinned("b");
  pinned("c");
  // Unpinning and pinning again moves b to the end of the pin order, from a b c to a c b, so the
  // file has to follow the pins and not the list.
  store_.unpin(b);
  store_.pin(b);
  settle();
  EXPECT_EQ(file_.replaces(), 0);

  // The keeper already exists, so this is a change during the run and not a start with the setting
  // on.
  settings_.keepPinnedEntries = true;
  settle();
  EXPECT_EQ(file_.reads(), 0) << "an earlier file is not read back once the run has begun";
  EXPECT_EQ(file_.replaces(), 1);
  EXPECT_EQ(fileTexts(), (std::vector<std::string>{"a", "c", "b"}));

  settings_.keepPinnedEntries = false;
  settle();
  EXPECT_FALSE(file_.bytes);
  EXPECT_EQ(file_.removes(), 1);
  EXPECT_EQ(file_.replaces(), 1);
  EXPECT_EQ(pinnedTexts(), (std::vector<std::string>{"a", "c", "b"})) << "the pins stay";

  pinned("d");
  settle();
  EXPECT_EQ(file_.replaces(), 1) << "nothing is written while it is off";
}

TEST_F(PinKeeperTest, EachChangeOfThePinsRewritesTheFileOnceAndNothingElseDoes) {
  const std::vector<std::string> none;
  settings_.keepPinnedEntries = true;
  keeper();
  store_.add(item("a"));
  store_.add(item("b"));
  settle();
  EXPECT_EQ(file_.replaces(), 0);

  // The steps share one store and run in order, each starting from what the one before it left. An
  // empty list in `written` expects a file with no entries, which is different from no write at
  // all.
  struct Step {
    const char* name;
    std::function<void()> change;
    std::optional<std::vector<std::string>> written;  // absent: no write
  };
  // Looks the id up when a step runs rather than when the table is built, because an entry copied
  // again gets a new id.
  const auto idOf = [this](const std::string& text) {
    for (const auto& entry : store_.items.get()) {
      if (entry.representations()[0][0].data.view() == text) return entry.id();
    }
    ADD_FAILURE() << "no entry " << text;
    return Uuid::random();
  };
  // In the burst the pins go b, then b a, then a, then a b. All four changes happen before the
  // queues run, so one write with a b is due.
  const std::vector<Step> steps = {
      {"a burst: one write with the last state",
       [&] {
         store_.pin(idOf("b"));
         store_.pin(idOf("a"));
         store_.unpin(idOf("b"));
         store_.pin(idOf("b"));
       },
       std::vector<std::string>{"a", "b"}},
      {"a new unpinned entry", [&] { store_.add(item("c")); }, std::nullopt},
      {"pinning an unknown id", [&] { store_.pin(Uuid::random()); }, std::nullopt},
      {"unpin", [&] { store_.unpin(idOf("a")); }, std::vector<std::string>{"b"}},
      {"a pinned entry copied again takes a new id", [&] { store_.add(item("b")); },
       std::vector<std::string>{"b"}},
      {"its thumbnail or kind replaced",
       [&] {
         // By this step the list is b, c, a, so the front entry is the pinned b. Replacing its
         // kind leaves the pins as they were and must cause no write.
         const ClipboardItem entry = store_.items.get()[0];
         store_.replace(entry.withKind({ClipboardItem::Kind::Other{"changed"}}));
       },
       std::nullopt},
      {"clearing the unpinned ones", [&] { store_.clearUnpinned(); }, std::nullopt},
      {"a pinned entry deleted", [&] { store_.remove(idOf("b")); }, none},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    // Compared as a difference, since the count runs on over all the steps.
    const int before = file_.replaces();
    step.change();
    settle();
    if (step.written) {
      EXPECT_EQ(file_.replaces(), before + 1);
      EXPECT_EQ(fileTexts(), *step.written);
    } else {
      EXPECT_EQ(file_.replaces(), before);
    }
  }
  EXPECT_TRUE(errors().empty());
}

TEST_F(PinKeeperTest, StartingRestoresThePinnedEntriesInOrderByteForByteAndWritesNothing) {
  // The NUL bytes at the end would be lost if the data were handled as a C string anywhere on the
  // way.
  const std::string binary = testing::randomBytes(50000, 3) + std::string(2, '\0');
  const std::string png = bytes(fixtures::png(64, 32));
  const std::vector<std::vector<FakePasteboard::Item>> offers = {
      {{{"application/octet-stream", binary}, {"x-empty", ""}}},
      {{{"UTF8_STRING", "  a text  "}, {"text/html", "<b>a text</b>"}}},
      {{{"image/png", png}}},
      {{{"text/uri-list", "file:///tmp/a.txt\r\n"}}},
  };
  std::vector<ClipboardItem> originals;
  {
    // The block ends this keeper before a second one is made on the same file. Everything is
    // settled by then, so its end has nothing left to write.
    settings_.keepPinnedEntries = true;
    PinKeeper first(store_, settings_, file_, queue_, background_, decoders_);
    for (const auto& offer : offers) {
      originals.push_back(*capture(offer));
      store_.add(originals.back());
    }
    // Pinned in another order than they were copied.
    for (const std::size_t i : {2, 0, 3, 1}) store_.pin(originals[i].id());
    settle();
  }
  // Both are taken after the first keeper has ended, so any later difference comes from the second
  // one.
  const std::string written = *file_.bytes;
  const int replaces = file_.replaces();

  // A fresh store on the same settings and file stands for the next run of the program.
  HistoryStore next(settings_);
  settings_.maxItems = 1;  // pinned entries are never trimmed
  PinKeeper keeper(next, settings_, file_, queue_, background_, decoders_);
  // Runs the main queue alone; the read waits in the background queue, so the store is still
  // empty.
  queue_.runPending();
  EXPECT_TRUE(next.items.get().empty()) << "read in the background";
  settle();

  ASSERT_EQ(next.pinned.get().size(), 4u);
  const auto restored = HistoryStore::pinnedFirst(next.items, next.pinned);
  for (std::size_t n = 0; n < 4; ++n) {
    // The same order in which the originals were pinned: restored entry 0 is the image, 1 the
    // binary data, 2 the file list and 3 the text.
    const std::size_t i = std::vector<std::size_t>{2, 0, 3, 1}[n];
    SCOPED_TRACE("entry " + std::to_string(i));
    const ClipboardItem& got = restored[n];
    const ClipboardItem& original = originals[i];
    EXPECT_TRUE(got.representations() == original.representations());
    EXPECT_EQ(got.date(), original.date());
    // Ids are made anew on restoring and are not part of what the file keeps.
    EXPECT_NE(got.id(), original.id());
    // Classified as the capture was.
    EXPECT_EQ(got.contentHash(), original.contentHash());
    EXPECT_EQ(got.byteCount(), original.byteCount());
    EXPECT_EQ(got.searchText(), original.searchText());
    EXPECT_EQ(got.kind().value.index(), original.kind().value.index());
    EXPECT_FALSE(got.awaitsDecoding());
  }
  // The preview drops the spaces around the text, while the representations compared above still
  // hold them.
  const auto& text = std::get<ClipboardItem::Kind::Text>(restored[3].kind().value);
  EXPECT_EQ(text.preview, "a text");
  const auto& image = std::get<ClipboardItem::Kind::Image>(restored[0].kind().value);
  ASSERT_TRUE(image.thumbnail);
  EXPECT_EQ(image.pixelSize.width, 64);
  EXPECT_EQ(std::get<ClipboardItem::Kind::Files>(restored[2].kind().value).urls,
            std::vector<std::string>{"file:///tmp/a.txt"});

  EXPECT_EQ(file_.replaces(), replaces) << "the file is not written back";
  EXPECT_EQ(*file_.bytes, written);
  EXPECT_TRUE(errors().empty());
}

TEST_F(PinKeeperTest, PinsMadeWhileReadingAreWrittenOnlyAfterTheReadAndFollowTheRestoredOnes) {
  // The file holds x and y before the keeper is built, as if left by an earlier run.
  file_.bytes = format::encode({{std::chrono::system_clock::now(), item("x").representations()},
                                {std::chrono::system_clock::now(), item("y").representations()}},
                               kBudget)
                    .bytes;
  settings_.keepPinnedEntries = true;
  settings_.maxItems = 2;
  keeper();
  // With a maximum of 2, z is pinned and w and y fill both unpinned places. The restored y then
  // replaces the unpinned y, so the store ends with x, y and z pinned and w unpinned: four
  // entries.
  pinned("z");
  store_.add(item("w"));
  store_.add(item("y"));  // an unpinned copy of a restored entry gives way to it
  queue_.runPending();
  EXPECT_EQ(file_.replaces(), 0) << "no write before the file is read";

  settle();
  EXPECT_EQ(pinnedTexts(), (std::vector<std::string>{"x", "y", "z"}));
  EXPECT_EQ(store_.items.get().size(), 4u) << "restored entries push no unpinned one out";
  // The pin on z was made during the read, so one write is due once the restored pins are in
  // place.
  EXPECT_EQ(file_.replaces(), 1);
  EXPECT_EQ(fileTexts(), (std::vector<std::string>{"x", "y", "z"}));
}

TEST_F(PinKeeperTest, AnUnusableFileIsLoggedAndLeftAloneUntilThePinsChange) {
  const std::string valid =
      format::encode({{std::chrono::system_clock::now(), item("secret-ish").representations()}},
                     kBudget)
          .bytes;
  // `bytes` is what the file holds and `failure` the error that the fake reports; `logged` is a
  // piece of the message that has to appear.
  struct Case {
    const char* name;
    std::optional<std::string> bytes;
    std::optional<std::string> failure;
    const char* logged;
  };
  // Cutting three bytes damages the checksum at the end, so that case is refused even though its
  // entry is still whole.
  const std::vector<Case> cases = {
      {"cut short", valid.substr(0, valid.size() - 3), std::nullopt, "checksum"},
      {"another program's file", std::string("secret-ish content"), std::nullopt,
       "not a pinned entries file"},
      {"unreadable", std::nullopt, std::string("Could not open /x: Permission denied"),
       "Permission denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log_.clear();
    // Both fields are set for each case, since the case before ended by writing a good file.
    file_.bytes = c.bytes;
    file_.failure = c.failure;
    const int replaces = file_.replaces();
    // A new store for each case, declared before its keeper so that the keeper is destroyed first.
    HistoryStore store(settings_);
    settings_.keepPinnedEntries = true;
    PinKeeper keeper(store, settings_, file_, queue_, background_, decoders_);
    settle();
    EXPECT_TRUE(store.items.get().empty());
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find(c.logged), std::string::npos) << errors()[0];
    // Lines of every level are searched, because clipboard content must not reach the log even
    // when the file that holds it is refused.
    for (const auto& line : log_.lines()) {
      EXPECT_EQ(line.message.find("secret-ish"), std::string::npos) << "no content is logged";
    }
    EXPECT_EQ(file_.bytes, c.bytes) << "left as it was";
    EXPECT_EQ(file_.replaces(), replaces);

    // Lets the fake work again, so that the write caused by the next pin can succeed.
    file_.failure.reset();
    ClipboardItem entry = item("after");
    store.add(entry);
    store.pin(entry.id());
    settle();
    EXPECT_EQ(file_.replaces(), replaces + 1) << "the next change of the pins writes it";
    EXPECT_EQ(fileTexts(), std::vector<std::string>{"after"});
  }
}

TEST_F(PinKeeperTest, TurningItOffWhileReadingRestoresNothingAndDeletesTheFile) {
  file_.bytes =
      format::encode({{std::chrono::system_clock::now(), item("x").representations()}}, kBudget)
          .bytes;
  settings_.keepPinnedEntries = true;
  keeper();
  // No queue has run yet, so the setting goes off while the read is still waiting, and its result
  // has to be dropped.
  settings_.keepPinnedEntries = false;
  settle();
  EXPECT_TRUE(store_.items.get().empty());
  EXPECT_FALSE(file_.bytes);
  EXPECT_EQ(file_.replaces(), 0);
}

TEST_F(PinKeeperTest, ThePinsOfTheLastMomentAreWrittenWhenTheKeeperEnds) {
  settings_.keepPinnedEntries = true;
  keeper();
  // Finishes the start-up read first. A keeper that ends before its read is done writes nothing,
  // which the second half of this test shows.
  settle();
  pinned("last");
  // Nothing settles the queues between here and the check, so the write has to be complete when
  // the destructor returns.
  keeper_.reset();
  EXPECT_EQ(fileTexts(), std::vector<std::string>{"last"});

  // Ended while still reading: the file is not touched.
  const std::string before = *file_.bytes;
  const int replaces = file_.replaces();
  // A second keeper starts a read that does not get to run before the reset. Writing at that point
  // would replace a file whose pins have not been read back yet.
  keeper();
  pinned("unsaved");
  keeper_.reset();
  settle();
  EXPECT_EQ(*file_.bytes, before);
  EXPECT_EQ(file_.replaces(), replaces);
}

TEST_F(PinKeeperTest, EntriesLargerThanTheSizeLimitAreLeftOutAndSaid) {
  settings_.keepPinnedEntries = true;
  keeper();
  settle();
  // One byte more than 1 MiB. The limit is lowered to that size before the queues run, so it
  // applies to the write that follows.
  pinned(std::string((1 << 20) + 1, 'x'));
  pinned("small");
  settings_.maxItemSizeMB = 1;
  settle();
  EXPECT_EQ(fileTexts(), std::vector<std::string>{"small"});
  ASSERT_EQ(errors().size(), 1u);
  EXPECT_NE(errors()[0].find("Left 1 pinned entry out"), std::string::npos) << errors()[0];

  file_.failure = "Could not write /x: No space left on device";
  // The oversized entry is still pinned at index 0, so this unpins the small one and causes a
  // write that fails. The total of two errors also shows that the left-out message is not logged a
  // second time.
  store_.unpin(store_.pinned.get()[1]);
  settle();
  EXPECT_EQ(errors().size(), 2u);
  EXPECT_NE(errors()[1].find("No space left on device"), std::string::npos);
}

}  // namespace
}  // namespace ravelstash
