/*
 * Checks how Settings loads stored values, limits them, announces changes and writes them back.
 * Loading tests seed a FakeDefaultsStore and read the resulting properties; the SettingsAssignment
 * tests change a live object and read what the fakes recorded. Type decides on loading: a value of
 * the wrong type counts as absent, so what is written must have the type that loading expects.
 * Loading itself writes nothing, not even a corrected value.
 */
#include "settings/settings.h"

#include <gtest/gtest.h>

#include "support/fake_defaults_store.h"
#include "support/fake_log.h"
#include "support/fake_login_items.h"

namespace ravelstash {
namespace {

using Values = FakeDefaultsStore::Values;

// Cases fill this by position, so the order of the fields matters; the last three have defaults so
// that a case may leave them out.
struct Loaded {
  std::int64_t maxItems;
  std::int64_t maxItemSizeMB;
  Hotkey hotkey;
  bool autoPaste;
  bool keepPinnedEntries = false;
  bool recordSelection = false;
  bool syncSelection = false;
};

// maxItems is clamped to 1 through 50, so 0 loads as 1 and 500 as 50, while maxItemSizeMB is taken
// as it is. A wrong type is not converted: "7", true and 7.0 all give the default 10. The shortcut
// needs both halves as integers that fit; with one missing or unusable the whole default applies,
// not a mix such as key code 4 with the default modifiers. The key code 1 << 32 would become 0 if
// it were cut to 32 bits.
TEST(Settings, LoadRules) {
  struct Case {
    const char* name;
    Values stored;
    Loaded expected;
  };
  // Written out in numbers, so a changed default shortcut fails here instead of passing unnoticed.
  const Hotkey kDefault{9, 0x1100};
  const std::vector<Case> cases = {
      {"empty store gives the defaults", {}, {10, 20, kDefault, true}},
      {"maxItems below the range", {{"maxItems", std::int64_t{0}}}, {1, 20, kDefault, true}},
      {"maxItems above the range", {{"maxItems", std::int64_t{500}}}, {50, 20, kDefault, true}},
      {"maxItems stored as text", {{"maxItems", std::string("7")}}, {10, 20, kDefault, true}},
      {"maxItems stored as a boolean", {{"maxItems", true}}, {10, 20, kDefault, true}},
      {"maxItems stored as a fraction", {{"maxItems", 7.0}}, {10, 20, kDefault, true}},
      {"size limits are kept as they are",
       {{"maxItemSizeMB", std::int64_t{0}}},
       {10, 0, kDefault, true}},
      {"large size limit", {{"maxItemSizeMB", std::int64_t{1000}}}, {10, 1000, kDefault, true}},
      {"autoPaste off", {{"autoPaste", false}}, {10, 20, kDefault, false}},
      {"autoPaste stored as an integer",
       {{"autoPaste", std::int64_t{0}}},
       {10, 20, kDefault, true}},
      {"pinned entries kept", {{"keepPinnedEntries", true}}, {10, 20, kDefault, true, true}},
      {"keepPinnedEntries stored as an integer",
       {{"keepPinnedEntries", std::int64_t{1}}},
       {10, 20, kDefault, true, false}},
      {"selection recorded and in step",
       {{"recordSelection", true}, {"syncSelection", true}},
       {10, 20, kDefault, true, false, true, true}},
      {"selection settings stored as text",
       {{"recordSelection", std::string("true")}, {"syncSelection", std::int64_t{1}}},
       {10, 20, kDefault, true}},
      {"a full shortcut",
       {{"hotkeyKeyCode", std::int64_t{4}}, {"hotkeyModifiers", std::int64_t{0x900}}},
       {10, 20, {4, 0x900}, true}},
      {"only the key code", {{"hotkeyKeyCode", std::int64_t{4}}}, {10, 20, kDefault, true}},
      {"modifiers as text",
       {{"hotkeyKeyCode", std::int64_t{4}}, {"hotkeyModifiers", std::string("256")}},
       {10, 20, kDefault, true}},
      {"key code past 32 bits",
       {{"hotkeyKeyCode", std::int64_t{1} << 32}, {"hotkeyModifiers", std::int64_t{256}}},
       {10, 20, kDefault, true}},
      {"negative modifiers",
       {{"hotkeyKeyCode", std::int64_t{4}}, {"hotkeyModifiers", std::int64_t{-1}}},
       {10, 20, kDefault, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeDefaultsStore defaults(c.stored);
    FakeLoginItems loginItems;
    Settings settings(defaults, loginItems);
    EXPECT_EQ(settings.maxItems.get(), c.expected.maxItems);
    EXPECT_EQ(settings.maxItemSizeMB.get(), c.expected.maxItemSizeMB);
    EXPECT_EQ(settings.hotkey.get(), c.expected.hotkey);
    EXPECT_EQ(settings.autoPaste.get(), c.expected.autoPaste);
    EXPECT_EQ(settings.keepPinnedEntries.get(), c.expected.keepPinnedEntries);
    EXPECT_EQ(settings.recordSelection.get(), c.expected.recordSelection);
    EXPECT_EQ(settings.syncSelection.get(), c.expected.syncSelection);
    EXPECT_FALSE(settings.isRecordingShortcut.get());
    // A stored 500 is used as 50 but stays 500 in the store after loading.
    EXPECT_EQ(defaults.writeCount(), 0u) << "nothing is written while loading";
  }
}

TEST(Settings, PasteKeystrokesKeepEveryWellFormedEntryAndSayOnceWhatWasSkipped) {
  using enum PasteKeystroke;
  // Not passed to anything, yet it collects the log lines, so it must exist before a Settings is
  // built.
  FakeLog log;
  FakeDefaultsStore defaults({{"autoPaste", false}, {"maxItems", std::int64_t{30}}});
  // Class names are put in lower case, as Emacs becomes emacs, keystrokes are matched without
  // regard to case, and the order of the table is kept. Each entry is judged alone, so the four
  // bad ones do not cost the three good ones.
  defaults.tables["pasteKeystrokes"] = {
      {"Emacs", std::string("ctrl+shift+v")},
      {"XTerm", std::string("Ctrl+V")},
      {"", std::string("ctrl+v")},
      {"gvim", std::string("ctrl+alt+v")},
      {"kitty", std::int64_t{3}},
      {"foot", std::nullopt},  // a list or a nested object in the file
      {"urxvt", std::string("shift+insert")},
  };
  FakeLoginItems loginItems;
  Settings settings(defaults, loginItems);
  EXPECT_EQ(
      settings.pasteKeystrokes(),
      (Settings::PasteKeystrokes{{"emacs", ctrlShiftV}, {"xterm", ctrlV}, {"urxvt", shiftInsert}}));
  EXPECT_FALSE(settings.autoPaste.get()) << "the other settings load as ever";
  EXPECT_EQ(settings.maxItems.get(), 30);
  EXPECT_EQ(log.lines(),
            (std::vector<FakeLog::Line>{
                {LogLevel::error, "settings",
                 "Skipped paste keystrokes in the settings for window classes \"\", \"gvim\", "
                 "\"kitty\", \"foot\": each must be a non-empty class naming \"ctrl+v\", "
                 "\"ctrl+shift+v\" or \"shift+insert\""}}));

  // Many bad entries still make one bounded line.
  FakeDefaultsStore many;
  // All 1000 entries are bad because "?" names no keystroke. The message lists the first five,
  // class0 to class4, and counts the other 995.
  for (int i = 0; i < 1000; ++i) {
    many.tables["pasteKeystrokes"].emplace_back("class" + std::to_string(i), std::string("?"));
  }
  log.clear();
  Settings manyBad(many, loginItems);
  EXPECT_TRUE(manyBad.pasteKeystrokes().empty());
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].message.find("\"class4\" and 995 more:"), std::string::npos)
      << log.lines()[0].message;

  // Not a table at all: the built-in keystrokes, said once.
  FakeDefaultsStore notATable({{"pasteKeystrokes", std::string("ctrl+shift+v")}});
  log.clear();
  Settings wrongType(notATable, loginItems);
  EXPECT_TRUE(wrongType.pasteKeystrokes().empty());
  EXPECT_EQ(
      log.lines(),
      (std::vector<FakeLog::Line>{{LogLevel::error, "settings",
                                   "pasteKeystrokes in the settings is not an object of window "
                                   "classes; using the built-in paste keystrokes"}}));
  EXPECT_EQ(notATable.writeCount(), 0u);
}

class SettingsAssignment : public ::testing::Test {
 protected:
  FakeDefaultsStore defaults_;
  FakeLoginItems loginItems_;
  Settings settings_{defaults_, loginItems_};
};

TEST_F(SettingsAssignment, OutOfRangeMaxItemsIsDeliveredThenClampedAndOnlyTheClampedStored) {
  struct Case {
    std::int64_t assigned;
    std::vector<std::int64_t> delivered;
    std::int64_t stored;
  };
  // Subscribers see the raw value first: 0 arrives, then 1, and only 1 is stored. The turns share
  // settings_, so the last one assigns 50 while the value is 50 already, which shows that an equal
  // value is still delivered and written.
  for (const Case& c : std::vector<Case>{{0, {0, 1}, 1}, {51, {51, 50}, 50}, {50, {50}, 50}}) {
    SCOPED_TRACE(c.assigned);
    std::vector<std::int64_t> delivered;
    int willChange = 0;
    // Declared after the two locals the callbacks capture by reference, so it is destroyed before
    // them.
    Cancellables set;
    settings_.onWillChange([&] { ++willChange; }).store(set);
    // The publisher sends the current value on subscribing; dropFirst() removes it, leaving what
    // the assignment causes.
    settings_.maxItems.publisher()
        .dropFirst()
        .sink([&](auto v) { delivered.push_back(v); })
        .store(set);
    const auto writesBefore = defaults_.writeCount();
    settings_.maxItems = c.assigned;
    EXPECT_EQ(delivered, c.delivered);
    EXPECT_EQ(willChange, static_cast<int>(c.delivered.size()));
    EXPECT_EQ(settings_.maxItems.get(), c.stored);
    ASSERT_EQ(defaults_.writeCount(), writesBefore + 1);
    EXPECT_EQ(defaults_.writes().back(),
              (std::pair<std::string, DefaultsValue>{"maxItems", c.stored}));
  }
}

TEST_F(SettingsAssignment, EachSettingIsWrittenAtOnceWithItsType) {
  settings_.maxItemSizeMB = 0;
  settings_.autoPaste = false;
  settings_.hotkey = Hotkey{4, 0x900};
  settings_.isRecordingShortcut = true;
  settings_.keepPinnedEntries = true;
  settings_.recordSelection = true;
  settings_.syncSelection = true;
  using Write = std::pair<std::string, DefaultsValue>;
  // Seven assignments give seven writes, but not one each: isRecordingShortcut is not stored, and
  // the hotkey is written as two keys.
  EXPECT_EQ(defaults_.writes(), (std::vector<Write>{{"maxItemSizeMB", std::int64_t{0}},
                                                    {"autoPaste", false},
                                                    {"hotkeyKeyCode", std::int64_t{4}},
                                                    {"hotkeyModifiers", std::int64_t{0x900}},
                                                    {"keepPinnedEntries", true},
                                                    {"recordSelection", true},
                                                    {"syncSelection", true}}));

  // A second store with the written values plays the next start. A boolean written as an integer
  // would fail here, since loading would ignore it and give the default.
  FakeDefaultsStore reloadFrom(defaults_.values());
  Settings reloaded(reloadFrom, loginItems_);
  EXPECT_EQ(reloaded.hotkey.get(), (Hotkey{4, 0x900}));
  EXPECT_FALSE(reloaded.autoPaste.get());
  EXPECT_EQ(reloaded.maxItemSizeMB.get(), 0);
  EXPECT_TRUE(reloaded.keepPinnedEntries.get());
  EXPECT_TRUE(reloaded.recordSelection.get());
  EXPECT_TRUE(reloaded.syncSelection.get());
}

TEST_F(SettingsAssignment, LaunchAtLoginSignalsOnlyOnSuccess) {
  int willChange = 0;
  Cancellable subscription = settings_.onWillChange([&] { ++willChange; });
  EXPECT_EQ(settings_.setLaunchAtLogin(true), std::nullopt);
  EXPECT_EQ(loginItems_.status(), LoginItemStatus::enabled);
  EXPECT_EQ(willChange, 1);

  loginItems_.failWith("cannot write the autostart entry");
  // The message comes back as the login items gave it, and observers hear nothing because nothing
  // changed: the count stays 1 and the status enabled.
  EXPECT_EQ(settings_.setLaunchAtLogin(false), "cannot write the autostart entry");
  EXPECT_EQ(willChange, 1);
  EXPECT_EQ(loginItems_.status(), LoginItemStatus::enabled);
}

}  // namespace
}  // namespace ravelstash
