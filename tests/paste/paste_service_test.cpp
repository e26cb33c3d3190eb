/*
 * Runs PasteService against fakes for the clipboard, the windows, the keyboard and time. A choice
 * writes the entry to the clipboard and moves it to the front of the store, activates the target
 * window if it isn't in front, and types a keystroke later from the queue. Because that last stage
 * waits for virtual time, a test must advance queue_ before it looks at input_.strokes, and can
 * change the layout, the clipboard or the held keys in between. The monitor runs throughout, so a
 * write mistaken for a new copy would show up in the store.
 */
#include "paste/paste_service.h"

#include "paste_fixture.h"
#include "support/image_fixtures.h"

namespace ravelstash {
namespace {

using namespace modifier_flags;

class PasteServiceTest : public PasteFixture {
 protected:
  // The monitor must run before the first copy(), since the tests take the entries they paste from
  // what it put in store_.
  PasteServiceTest() { monitor_.start(); }

  // A copy by another program, recorded by the monitor.
  void copy(std::vector<FakePasteboard::Item> items) {
    // Replacing the contents alone records nothing; the monitor acts only when the queue runs. A
    // test that needs a copy nobody has looked at yet calls setContents directly.
    pasteboard_.setContents(std::move(items));
    queue_.runPending();  // the look at the change, and its capture
  }

  Seconds sinceStart(std::chrono::steady_clock::time_point at) const { return at - start_; }

  std::chrono::steady_clock::time_point start_ = queue_.now();
};

TEST_F(PasteServiceTest, WritesEveryItemBackAndIsNotRecordedAgain) {
  // Two pasteboard items, the first with two types, show that the grouping survives the round trip
  // as well as the bytes.
  copy({{{"UTF8_STRING", "one"}, {"text/html", "<b>one</b>"}}, {{"image/x-other", "2"}}});
  copy({{{"UTF8_STRING", "b"}}});
  copy({{{"UTF8_STRING", "c"}}});
  // The newest entry is at index 0, so index 2 is the first of the three copies. It is held by
  // value because the write below reorders the store.
  const ClipboardItem first = store_.items.get()[2];
  log_.clear();

  paste_.copyToPasteboard(first);
  std::vector<FakePasteboard::Item> expected = {
      {{"UTF8_STRING", "one"}, {"text/html", "<b>one</b>"}}, {{"image/x-other", "2"}}};
  auto written = pasteboard_.pasteboardItems();
  ASSERT_EQ(written.size(), 2u);
  EXPECT_EQ(written[0]->types(), (std::vector<std::string>{"UTF8_STRING", "text/html"}));
  EXPECT_EQ(written[1]->dataForType("image/x-other", 100)->view(), "2");
  // The move to the front happens within the call, before the queue has run.
  EXPECT_EQ(store_.items.get()[0].id(), first.id());
  EXPECT_EQ(store_.items.get().size(), 3u);

  // Gives the monitor time to notice the change; a fourth entry would mean that it took the write
  // for a copy.
  queue_.advance(Seconds(1));
  EXPECT_EQ(store_.items.get().size(), 3u);
  EXPECT_EQ(store_.items.get()[0].id(), first.id());
  EXPECT_TRUE(log_.lines().empty());
}

// The clipboard then holds our entry: a capture under way can only read nothing of the other
// program's, and must not take our own entry for a new copy.
TEST_F(PasteServiceTest, WriteDuringACaptureNeverRecordsTheWrittenEntryAgain) {
  copy({{{"UTF8_STRING", "old"}}});
  const ClipboardItem old = store_.items.get()[0];
  // Set directly and not through copy(), so the monitor hasn't read it when the entry is written
  // over it.
  pasteboard_.setContents({{{"UTF8_STRING", "not yet looked at"}}});
  paste_.copyToPasteboard(old);
  queue_.runPending();
  // The text that was replaced before it could be read is lost, and the old entry isn't added a
  // second time.
  ASSERT_EQ(store_.items.get().size(), 1u);
  EXPECT_EQ(store_.items.get()[0].id(), old.id());
  const auto written = pasteboard_.pasteboardItems();
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written[0]->dataForType("UTF8_STRING", 100)->view(), "old");
}

TEST_F(PasteServiceTest, PlainTextWritesOnlyTextTypesAndKeepsTheEntryWholeAtTheFront) {
  // There is no plain text type among these, so the text has to be derived from the HTML: the tags
  // go and "café menu" remains.
  const std::vector<FakePasteboard::Item> rich = {
      {{"text/html", "<p>caf\u00e9 <b>menu</b></p>"}, {"image/x-other", "1"}},
      {{"application/x-second", "2"}}};
  copy(rich);
  copy({{{"UTF8_STRING", "b"}}});
  const ClipboardItem chosen = store_.items.get()[1];
  // Kept to show that the stored entry still has all its types afterwards, although only text was
  // written to the clipboard.
  const auto representations = chosen.representations();
  log_.clear();

  paste_.copyAndPaste(chosen, WindowRef{8}, PasteService::Form::plainText);
  const auto written = pasteboard_.pasteboardItems();
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written[0]->types(),
            (std::vector<std::string>{"UTF8_STRING", "text/plain;charset=utf-8", "text/plain",
                                      "STRING"}));
  EXPECT_EQ(written[0]->dataForType("UTF8_STRING", 100)->view(), "caf\u00e9 menu");
  // STRING is Latin-1, where é is the single byte E9; in UTF8_STRING it takes two, C3 A9.
  EXPECT_EQ(written[0]->dataForType("STRING", 100)->view(), "caf\xe9 menu");

  queue_.advance(Seconds(1));
  ASSERT_EQ(store_.items.get().size(), 2u) << "the plain text is not recorded";
  EXPECT_EQ(store_.items.get()[0].id(), chosen.id());
  EXPECT_EQ(store_.items.get()[0].representations(), representations);
  // Then the paste, as for any choice.
  EXPECT_EQ(workspace_.activations, std::vector<WindowRef>{WindowRef{8}});
  ASSERT_EQ(input_.strokes.size(), 1u);
  EXPECT_EQ(input_.strokes[0].modifierFlags, kCommand);
  EXPECT_EQ(log_.lines(),
            (std::vector<FakeLog::Line>{
                {LogLevel::debug, "paste", "Pasting with Ctrl+V into a window of class unknown"}}));
}

TEST_F(PasteServiceTest, PlainTextOfAnEntryWithoutOneBeepsAndChangesNothing) {
  const auto png = fixtures::png(4, 4);
  copy({{{"image/png", std::string(png.begin(), png.end())}}});
  copy({{{"application/x-other", "?"}}});
  copy({{{"UTF8_STRING", "newest"}}});
  // Compared at the end: an unchanged count shows that nothing was written, not even the same
  // contents again.
  const auto changeCount = pasteboard_.changeCount();
  // Index 2 is the PNG and index 1 the unknown type. Neither entry moves, so the indexes still
  // hold in the second round.
  for (const std::size_t position : {2u, 1u}) {
    SCOPED_TRACE(position);
    const ClipboardItem chosen = store_.items.get()[position];
    workspace_.beeps = 0;
    paste_.copyAndPaste(chosen, WindowRef{8}, PasteService::Form::plainText);
    EXPECT_EQ(workspace_.beeps, 1);
    EXPECT_EQ(store_.items.get()[position].id(), chosen.id()) << "not moved";
  }
  queue_.advance(Seconds(2));
  EXPECT_EQ(pasteboard_.changeCount(), changeCount);
  EXPECT_TRUE(workspace_.activations.empty());
  EXPECT_TRUE(input_.strokes.empty());
}

TEST_F(PasteServiceTest, NoPasteWhenAutoPasteIsOffOrNotAllowed) {
  copy({{{"UTF8_STRING", "x"}}});
  const WindowRef target{42};

  // Turned off by the setting, the missing paste goes unlogged; turned on but not permitted, it
  // leaves one info line, as the second half shows.
  settings_.autoPaste = false;
  log_.clear();
  paste_.copyAndPaste(store_.items.get()[0], target);
  queue_.advance(Seconds(2));
  EXPECT_TRUE(input_.strokes.empty());
  EXPECT_TRUE(workspace_.activations.empty());
  EXPECT_TRUE(log_.lines().empty());

  settings_.autoPaste = true;
  input_.trusted = false;
  paste_.copyAndPaste(store_.items.get()[0], target);
  queue_.advance(Seconds(2));
  EXPECT_TRUE(input_.strokes.empty());
  EXPECT_TRUE(workspace_.activations.empty());
  EXPECT_EQ(log_.lines(), (std::vector<FakeLog::Line>{
                              {LogLevel::info, "paste",
                               "Auto-paste on but Accessibility not granted; item copied only"}}));
}

TEST_F(PasteServiceTest, PastesOnceTheModifiersAreReleasedOrAtTheDeadline) {
  struct Case {
    const char* name;
    std::uint32_t held;
    double releasedAt;  // seconds after the choice; < 0: never
    double typedAt;
  };
  // Times count from the choice. Keys released at 0.3 s are noticed by the check at 0.32 s; keys
  // held for 2 s are waited for only until the deadline of 1 s, so the keystroke goes out at 1.02
  // s with them still down.
  const std::vector<Case> cases = {
      {"nothing held: the first check", 0, -1, 0.12},
      {"Caps Lock does not hold it back", kCapsLock | kFunction, -1, 0.12},
      {"Shift and Ctrl released at 0.3 s", kShift | kCommand, 0.3, 0.32},
      {"held for 2 s: the first check at or after 1 s", kShift | kCommand, 2.0, 1.02},
  };
  copy({{{"UTF8_STRING", "x"}}});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    input_.strokes.clear();
    input_.heldFlags = c.held;
    const auto chosen = queue_.now();
    paste_.copyAndPaste(store_.items.get()[0], std::nullopt);
    // Time has to reach the release before the flags drop. In the 2 s case the keystroke has
    // already gone out by then.
    if (c.releasedAt >= 0) {
      queue_.advance(Seconds(c.releasedAt));
      input_.heldFlags = 0;
    }
    // Runs far beyond the deadline, so that a second keystroke would be caught too.
    queue_.advance(Seconds(3));
    ASSERT_EQ(input_.strokes.size(), 1u);
    EXPECT_NEAR(Seconds(input_.strokes[0].at - chosen).count(), c.typedAt, 1e-6);
    EXPECT_EQ(input_.strokes[0].keyCode, 9);
    // Shift still held at the deadline must not turn the keystroke into Ctrl+Shift+V.
    EXPECT_EQ(input_.strokes[0].modifierFlags, kCommand) << "Ctrl alone";
  }
}

TEST_F(PasteServiceTest, ActivatesAnInactiveTargetOnly) {
  copy({{{"UTF8_STRING", "x"}}});
  workspace_.front = WindowRef{7};
  // Window 7 is already in front, so only the later choice for window 8 activates one.
  paste_.copyAndPaste(store_.items.get()[0], WindowRef{7});
  EXPECT_TRUE(workspace_.activations.empty());
  paste_.copyAndPaste(store_.items.get()[0], WindowRef{8});
  EXPECT_EQ(workspace_.activations, std::vector<WindowRef>{WindowRef{8}});
  // Both pastes were still waiting in the queue, so the second choice must not cancel the first.
  queue_.advance(Seconds(1));
  EXPECT_EQ(input_.strokes.size(), 2u) << "each choice ends in its own paste";
}

TEST_F(PasteServiceTest, KeyForVFollowsTheLayoutWithTheVPositionAsFallback) {
  copy({{{"UTF8_STRING", "x"}}});
  // The first choice is made while key 3 types "v", but the layout changes before the queue runs,
  // so both keystrokes use key 9.
  layout_.setKeys({{3, "v"}});
  paste_.copyAndPaste(store_.items.get()[0], std::nullopt);
  layout_.setKeys({{9, "\u043c"}});  // a Cyrillic layout types no "v"
  paste_.copyAndPaste(store_.items.get()[0], std::nullopt);
  queue_.advance(Seconds(1));
  ASSERT_EQ(input_.strokes.size(), 2u);
  EXPECT_EQ(input_.strokes[0].keyCode, 9) << "looked up when typed, not when chosen";
  EXPECT_EQ(input_.strokes[1].keyCode, 9);

  layout_.setKeys({{3, "v"}});
  paste_.copyAndPaste(store_.items.get()[0], std::nullopt);
  queue_.advance(Seconds(1));
  EXPECT_EQ(input_.strokes.back().keyCode, 3);
}

TEST_F(PasteServiceTest, FailureToTypeIsLogged) {
  copy({{{"UTF8_STRING", "x"}}});
  input_.canPost = false;
  log_.clear();
  paste_.copyAndPaste(store_.items.get()[0], std::nullopt);
  queue_.advance(Seconds(1));
  // The debug line comes before the attempt, so the log names the keystroke and the window even
  // when typing fails.
  EXPECT_EQ(log_.lines(),
            (std::vector<FakeLog::Line>{
                {LogLevel::debug, "paste", "Pasting with Ctrl+V into a window of class unknown"},
                {LogLevel::error, "paste", "Failed to create synthetic \u2318V event"}}));

  // With no target given, the window in front decides: the class "konsole" brings Ctrl+Shift+V,
  // and the error names that keystroke.
  workspace_.front = WindowRef{3};
  workspace_.classNames[3] = {"konsole", "konsole"};
  log_.clear();
  paste_.copyAndPaste(store_.items.get()[0], std::nullopt);
  queue_.advance(Seconds(1));
  EXPECT_EQ(log_.lines().back(), (FakeLog::Line{LogLevel::error, "paste",
                                                "Failed to create synthetic Ctrl+Shift+V event"}));
}

// The keystroke is chosen for the window that gets it: the one in front once the target was
// activated. Only Shift+Insert, which pastes the primary selection, has the entry put there.
TEST_F(PasteServiceTest, TypesTheKeystrokeTheWindowInFrontPastesWith) {
  struct Case {
    const char* name;
    std::optional<std::vector<std::string>> classNames;  // absent: no class to read
    std::uint16_t keyCode;
    std::uint32_t flags;
    std::string logged;
  };
  // The log shows the last of the class names, "Gedit" and not "gedit". Control bytes are written
  // as escapes: ESC becomes the four characters \x1b, so the log line can't carry a terminal
  // sequence.
  const std::vector<Case> cases = {
      {"ordinary window",
       {{"gedit", "Gedit"}},
       9,
       kCommand,
       "Ctrl+V into a window of class \"Gedit\""},
      {"VTE terminal",
       {{"lxterminal", "Lxterminal"}},
       9,
       kCommand | kShift,
       "Ctrl+Shift+V into a window of class \"Lxterminal\""},
      {"xterm", {{"xterm", "XTerm"}}, 114, kShift, "Shift+Insert into a window of class \"XTerm\""},
      {"urxvt", {{"urxvt", "URxvt"}}, 114, kShift, "Shift+Insert into a window of class \"URxvt\""},
      {"class unreadable", std::nullopt, 9, kCommand, "Ctrl+V into a window of class unknown"},
      {"a class name with control bytes",
       {{"x\x1b[2Jy"}},
       9,
       kCommand,
       "Ctrl+V into a window of class \"x\\x1b[2Jy\""},
  };
  copy({{{"UTF8_STRING", "entry"}, {"text/html", "<b>entry</b>"}}});
  const ClipboardItem entry = store_.items.get()[0];
  constexpr WindowRef kTarget{7};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each round starts over with an xterm in front. Were the keystroke chosen before the target
    // is activated, an ordinary window would get Shift+Insert.
    workspace_.front = WindowRef{1};
    workspace_.classNames.clear();
    workspace_.classNames[1] = {"xterm", "XTerm"};  // in front only until the target is activated
    if (c.classNames) workspace_.classNames[kTarget.id] = *c.classNames;
    input_.strokes.clear();
    log_.clear();

    paste_.copyAndPaste(entry, kTarget);
    queue_.advance(Seconds(1));
    ASSERT_EQ(input_.strokes.size(), 1u);
    EXPECT_EQ(input_.strokes[0].keyCode, c.keyCode);
    EXPECT_EQ(input_.strokes[0].modifierFlags, c.flags);
    EXPECT_EQ(log_.lines(),
              (std::vector<FakeLog::Line>{{LogLevel::debug, "paste", "Pasting with " + c.logged}}));
    // Key 114 comes only with Shift+Insert here, so it tells which cases fill the primary
    // selection. The cases after urxvt expect it empty again: what an earlier round put there must
    // not linger.
    const std::vector<FakePasteboard::Item> expectedPrimary =
        c.keyCode == 114 ? std::vector<FakePasteboard::Item>{{{"UTF8_STRING", "entry"},
                                                              {"text/html", "<b>entry</b>"}}}
                         : std::vector<FakePasteboard::Item>{};
    EXPECT_EQ(pasteboard_.primary(), expectedPrimary);
    EXPECT_EQ(store_.items.get().size(), 1u) << "the primary selection is no copy to record";
  }
}

// Shift+Insert would paste whatever the primary selection holds: once another program replaced
// the entry on the clipboard, nothing is typed.
TEST_F(PasteServiceTest, NoShiftInsertOnceTheClipboardNoLongerHoldsTheEntry) {
  copy({{{"UTF8_STRING", "entry"}}});
  workspace_.front = WindowRef{4};
  workspace_.classNames[4] = {"xterm", "XTerm"};
  paste_.copyAndPaste(store_.items.get()[0], WindowRef{4});
  // The other program's copy lands between the choice and the keystroke, which is still waiting in
  // the queue.
  pasteboard_.setContents({{{"UTF8_STRING", "someone else's"}}});
  log_.clear();
  queue_.advance(Seconds(1));
  EXPECT_TRUE(input_.strokes.empty());
  EXPECT_TRUE(pasteboard_.primary().empty());
  EXPECT_EQ(log_.lines().back(),
            (FakeLog::Line{LogLevel::error, "paste",
                           "Could not offer the item as the primary selection; not pasting"}));
}

}  // namespace
}  // namespace ravelstash
