// Paste as plain text in the built program: Shift+Return in the panel on a private X server
// with openbox, a test window in front and rich-text-only copies from a test owner.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/program_fixture.h"

namespace ravelstash::testing {
namespace {

class PlainTextTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    program_.emplace(startProgram());
  }

  void TearDown() override {
    program_.reset();
    DesktopTest::TearDown();
  }

  // Runs `copy`, another program copying, and returns once the program has recorded it.
  void copied(const std::function<void()>& copy) {
    const std::size_t before = count(program_->output(), kCaptured);
    copy();
    ASSERT_TRUE(waitUntil([&] {
      program_->readAvailable();
      return count(program_->output(), kCaptured) > before;
    })) << program_->output();
  }
  // Offers only `type` with `data`, as an editor copying rich text alone would.
  void copyOnly(const std::string& type, const std::string& data) {
    copied([&] {
      owners_.emplace_back(std::vector<std::string>{RS_TEST_OWNER_PATH, "--text", type, data});
      ASSERT_TRUE(owners_.back().waitForLine("ready", kGenerous));
    });
  }
  void copyText(const std::string& text) { copy(*program_, {text}); }

  void choose(const std::string& keys) {
    openPanel();
    ASSERT_EQ(run("xdotool key " + keys), 0);
    ASSERT_TRUE(panelCloses());
  }

  // What the clipboard offers, without the protocol's own targets.
  static std::set<std::string> offeredTypes() {
    std::istringstream lines(readClipboard("TARGETS"));
    std::set<std::string> types;
    for (std::string line; std::getline(lines, line);) {
      if (line != "TARGETS" && line != "TIMESTAMP" && line != "MULTIPLE") types.insert(line);
    }
    return types;
  }

  std::optional<ChildProcess> program_;
  std::vector<ChildProcess> owners_;
};

TEST_F(PlainTextTest, ShiftReturnPastesTheTextOfAnHtmlOnlyCopyAndKeepsTheEntryWhole) {
  const std::string html = "<p>caf&eacute; <b>bold</b></p><p>second</p>";
  copyOnly("text/html", html);
  copyText("later");

  choose("Down shift+Return");
  EXPECT_TRUE(editorReceivesPaste());
  EXPECT_EQ(offeredTypes(), (std::set<std::string>{"UTF8_STRING", "text/plain;charset=utf-8",
                                                   "text/plain", "STRING"}));
  EXPECT_EQ(readClipboard("UTF8_STRING"), "caf\u00e9 bold\nsecond");
  EXPECT_EQ(readClipboard("text/plain"), "caf\u00e9 bold\nsecond");
  EXPECT_EQ(readClipboard("STRING"), "caf\xe9 bold\nsecond") << "Latin-1";

  // The entry kept its HTML and went to the top; the plain text became no entry of its own.
  choose("Return");
  EXPECT_TRUE(editorReceivesPaste());
  EXPECT_EQ(offeredTypes(), std::set<std::string>{"text/html"});
  EXPECT_EQ(readClipboard("text/html"), html);
}

TEST_F(PlainTextTest, RtfOnlyTextBeyondLatin1IsOfferedAsUtf8Alone) {
  copyOnly("text/rtf", R"({\rtf1\ansi caf\'e9 {\b costs} 5 \u8364?\par thanks})");
  choose("shift+Return");
  EXPECT_TRUE(editorReceivesPaste());
  EXPECT_EQ(offeredTypes(),
            (std::set<std::string>{"UTF8_STRING", "text/plain;charset=utf-8", "text/plain"}));
  EXPECT_EQ(readClipboard("UTF8_STRING"), "caf\u00e9 costs 5 \u20ac\nthanks");
}

TEST_F(PlainTextTest, ShiftReturnOnAnImageLeavesThePanelOpenAndTheClipboardAlone) {
  copyText("text");
  copied([&] {
    ASSERT_EQ(run("convert -size 8x8 xc:red png:- | xclip -selection clipboard -t image/png "
                  ">/dev/null 2>&1"),
              0);
  });
  openPanel();
  client->readEvents();
  client->keyPresses.clear();  // the shortcut's modifiers, pressed while the editor had the keys
  ASSERT_EQ(run("xdotool key shift+Return"), 0);
  // Escape then closes it: had Shift+Return closed it, Escape would reach the test window.
  ASSERT_EQ(run("xdotool key Escape"), 0);
  EXPECT_TRUE(waitUntil([] { return !visibleWindow("Clipboard History"); }));
  EXPECT_EQ(offeredTypes(), std::set<std::string>{"image/png"});
  client->readEvents();
  for (const auto& press : client->keyPresses) {
    ADD_FAILURE() << "the test window received key " << int{press.detail} << " with state "
                  << press.state;
  }
}

}  // namespace
}  // namespace ravelstash::testing
