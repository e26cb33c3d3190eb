/*
 * Checks the clipboard history list: its order, its trimming to the maximum in the settings, and
 * the pins that exempt entries from that maximum. Each test feeds captured items into one store
 * and then compares the texts, ids or pins that come out. The store follows the settings object it
 * was built with, so a test changes the maximum simply by assigning to it. A counter subscribed to
 * the store's change signal shows whether an operation touched the list at all.
 */
#include "capture/history_store.h"

#include "capture_fixture.h"
#include "settings/settings.h"
#include "support/fake_defaults_store.h"
#include "support/fake_login_items.h"

namespace ravelstash {
namespace {

class HistoryStoreTest : public CaptureFixture {
 protected:
  // A new item whose content is `text`; equal texts give equal content hashes.
  ClipboardItem item(const std::string& text) { return *capture({{{"UTF8_STRING", text}}}); }

  // Reads the first type of the first item of each entry, in list order. The items made here have
  // exactly one of each, so the indices hold.
  std::vector<std::string> texts() const {
    std::vector<std::string> result;
    for (const auto& entry : store_.items.get()) {
      result.emplace_back(entry.representations()[0][0].data.view());
    }
    return result;
  }

  FakeDefaultsStore defaults_;
  FakeLoginItems loginItems_;
  Settings settings_{defaults_, loginItems_};
  // Takes settings_, so it has to be declared after it; counting_ in turn needs store_ and
  // changes_ to exist first and is destroyed before both.
  HistoryStore store_{settings_};
  int changes_ = 0;
  Cancellable counting_ = store_.onWillChange([this] { ++changes_; });
};

TEST_F(HistoryStoreTest, NewestFirstAndEqualContentReplacesTheOlderEntry) {
  for (const char* text : {"a", "b", "c", "d"}) store_.add(item(text));
  EXPECT_EQ(texts(), (std::vector<std::string>{"d", "c", "b", "a"}));

  const auto front = store_.items.get()[0];
  // Equal text but a separate capture, so the ids tell whether the old entry was kept or replaced.
  auto again = item("d");
  store_.add(again);
  EXPECT_EQ(texts(), (std::vector<std::string>{"d", "c", "b", "a"}));
  EXPECT_EQ(store_.items.get()[0].id(), again.id());
  EXPECT_NE(store_.items.get()[0].id(), front.id());

  store_.add(item("b"));
  EXPECT_EQ(texts(), (std::vector<std::string>{"b", "d", "c", "a"}));
}

TEST_F(HistoryStoreTest, AddTrimsTheOldestButADuplicateTrimsNothing) {
  settings_.maxItems = 3;
  for (const char* text : {"a", "b", "c"}) store_.add(item(text));
  store_.add(item("d"));
  EXPECT_EQ(texts(), (std::vector<std::string>{"d", "c", "b"}));
  // The list is full at three, but the old b leaves as the new one enters, so c must survive.
  store_.add(item("b"));
  EXPECT_EQ(texts(), (std::vector<std::string>{"b", "d", "c"}));
}

TEST_F(HistoryStoreTest, FollowsChangesOfTheMaximum) {
  settings_.maxItems = 50;
  for (int i = 0; i < 30; ++i) store_.add(item(std::to_string(i)));
  // The thirty adds were counted too; from zero, the count shows the trim alone.
  changes_ = 0;
  settings_.maxItems = 10;
  ASSERT_EQ(store_.items.get().size(), 10u);
  EXPECT_EQ(texts().front(), "29");
  EXPECT_EQ(texts().back(), "20");
  EXPECT_EQ(changes_, 1) << "the surplus goes in one change";

  settings_.maxItems = 10;  // the same value: no trim, no change of the list
  settings_.maxItems = 50;  // raising restores nothing
  EXPECT_EQ(store_.items.get().size(), 10u);
  EXPECT_EQ(changes_, 1);
}

TEST_F(HistoryStoreTest, MoveToFrontKeepsTheEntryAndIgnoresUnknownOrFrontIds) {
  for (const char* text : {"a", "b", "c"}) store_.add(item(text));
  // A copy, so its id and date can still be compared after the list has been reordered.
  const auto oldest = store_.items.get()[2];
  changes_ = 0;
  store_.moveToFront(Uuid::random());
  store_.moveToFront(store_.items.get()[0].id());
  EXPECT_EQ(changes_, 0);

  store_.moveToFront(oldest.id());
  EXPECT_EQ(texts(), (std::vector<std::string>{"a", "c", "b"}));
  EXPECT_EQ(store_.items.get()[0].id(), oldest.id());
  EXPECT_EQ(store_.items.get()[0].date(), oldest.date());
}

TEST_F(HistoryStoreTest, RemoveAndClear) {
  for (const char* text : {"a", "b", "c"}) store_.add(item(text));
  store_.remove(Uuid::random());
  EXPECT_EQ(texts(), (std::vector<std::string>{"c", "b", "a"}));
  store_.remove(store_.items.get()[1].id());
  EXPECT_EQ(texts(), (std::vector<std::string>{"c", "a"}));
  changes_ = 0;
  store_.items = {};
  EXPECT_TRUE(store_.items.get().empty());
  EXPECT_EQ(changes_, 1);
}

TEST_F(HistoryStoreTest, PinnedEntriesAreNeverTrimmedNorClearedAndKeepTheirPinWhenCopiedAgain) {
  settings_.maxItems = 2;
  for (const char* text : {"a", "b"}) store_.add(item(text));
  // The list is b, a at this point, so index 1 is a.
  const Uuid a = store_.items.get()[1].id();
  store_.pin(a);
  store_.pin(a);  // once
  // With a pinned and a maximum of 2, the list goes c b a, then d c a, then e d a: the oldest
  // unpinned entry leaves each time.
  for (const char* text : {"c", "d", "e"}) store_.add(item(text));
  EXPECT_EQ(texts(), (std::vector<std::string>{"e", "d", "a"})) << "the maximum counts the rest";
  EXPECT_EQ(store_.pinned.get(), std::vector<Uuid>{a});

  store_.pin(store_.items.get()[1].id());  // d
  store_.add(item("a"));                   // the pinned content copied again
  const Uuid newA = store_.items.get()[0].id();
  EXPECT_EQ(texts(), (std::vector<std::string>{"a", "e", "d"}));
  EXPECT_EQ(store_.pinned.get()[0], newA) << "the new entry keeps the pin, in its place";
  // The pins are a and d in that order, so the pinned-first order is a, d, e, while the list
  // itself is a, e, d. Index 1 there and index 2 here are both d.
  EXPECT_EQ(HistoryStore::pinnedFirst(store_.items.get(), store_.pinned.get())[1].id(),
            store_.items.get()[2].id());

  store_.clearUnpinned();
  EXPECT_EQ(texts(), (std::vector<std::string>{"a", "d"}));
  store_.unpin(newA);
  EXPECT_EQ(texts(), (std::vector<std::string>{"a", "d"})) << "within the maximum, it stays";
  // Without its pin, a counts again: f makes f a d with two unpinned entries, and g then pushes a
  // out, while d is still pinned.
  store_.add(item("f"));
  store_.add(item("g"));
  EXPECT_EQ(texts(), (std::vector<std::string>{"g", "f", "d"}));

  store_.remove(store_.items.get()[2].id());
  EXPECT_TRUE(store_.pinned.get().empty()) << "a deleted entry's pin goes with it";
  store_.pin(store_.items.get()[0].id());
  store_.items = {};
  EXPECT_TRUE(store_.pinned.get().empty()) << "and so does that of an entry assigned away";
  // This id went away when a was copied again, and the list is empty by now as well.
  store_.pin(a);
  EXPECT_TRUE(store_.pinned.get().empty()) << "an unknown entry is not pinned";
}

TEST_F(HistoryStoreTest, AnEntryAddedPinnedTakesNoUnpinnedEntrysPlace) {
  settings_.maxItems = 2;
  for (const char* text : {"a", "b"}) store_.add(item(text));
  const auto pinnedC = item("c");
  // Both unpinned places are taken by a and b, so a pinned entry that counted would push a out.
  store_.addPinned(pinnedC);
  store_.addPinned(item("d"));
  EXPECT_EQ(texts(), (std::vector<std::string>{"d", "c", "b", "a"}));
  ASSERT_EQ(store_.pinned.get().size(), 2u);
  EXPECT_EQ(store_.pinned.get()[0], pinnedC.id());

  store_.addPinned(item("a"));  // the same content as an unpinned entry: it replaces it, pinned
  EXPECT_EQ(texts(), (std::vector<std::string>{"a", "d", "c", "b"}));
  EXPECT_EQ(store_.pinned.get().size(), 3u);
}

}  // namespace
}  // namespace ravelstash
