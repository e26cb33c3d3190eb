// The clipboard outlives the program that copied: the program serves the newest entry once its
// owner has quit, and takes the content of programs that hand it over on quitting.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "e2e/program_fixture.h"

namespace ravelstash::testing {
namespace {

using KeepClipboardTest = ProgramTest;

constexpr std::string_view kKept = "ravelstash[monitor] Kept the clipboard content";

TEST_F(KeepClipboardTest, EveryTypeOfACopyOutlivesTheProgramThatCopiedIt) {
  ChildProcess program = startProgram();

  // xclip, the simplest copier, ended once its copy is recorded.
  const std::string textPath = std::string(home) + "/text";
  std::ofstream(textPath) << "from xclip";
  ChildProcess xclip(
      {"xclip", "-quiet", "-selection", "clipboard", "-t", "text/plain", "-i", textPath}, true);
  ASSERT_TRUE(waitFor(program, kCaptured)) << program.output();
  xclip.stop();
  ASSERT_TRUE(waitFor(program, kKept)) << program.output();
  EXPECT_EQ(readClipboard("text/plain"), "from xclip");

  // A program offering several types, one of them binary.
  std::string binary;
  for (int i = 0; i < 4096; ++i) binary.push_back(static_cast<char>(i * 7 % 256));
  const std::string binaryPath = std::string(home) + "/blob";
  std::ofstream(binaryPath, std::ios::binary) << binary;
  const std::size_t captured = count(program.output(), kCaptured);
  ChildProcess owner({RS_TEST_OWNER_PATH, "--text", "text/html", "<b>caf\xc3\xa9</b>", "--file",
                      "application/x-blob", binaryPath, "--text", "UTF8_STRING", "caf\xc3\xa9"});
  ASSERT_TRUE(waitUntil([&] {
    program.readAvailable();
    return count(program.output(), kCaptured) > captured;
  })) << program.output();
  const std::size_t kept = count(program.output(), kKept);
  owner.stop();
  ASSERT_TRUE(waitUntil([&] {
    program.readAvailable();
    return count(program.output(), kKept) > kept;
  })) << program.output();
  EXPECT_EQ(readClipboard("text/html"), "<b>caf\xc3\xa9</b>");
  EXPECT_EQ(readClipboard("application/x-blob"), binary);
  EXPECT_EQ(readClipboard("UTF8_STRING"), "caf\xc3\xa9");
  EXPECT_EQ(count(program.output(), kCaptured), captured + 1) << "our own offer is no new copy";
}

TEST_F(KeepClipboardTest, SecretOfAProgramThatQuitsLeavesTheClipboardEmpty) {
  ChildProcess program = startProgram();
  copy(program, {"an earlier copy"});
  ChildProcess manager({RS_TEST_OWNER_PATH, "--text", "UTF8_STRING", "hunter2", "--text",
                        "x-kde-passwordManagerHint", "secret"});
  ASSERT_TRUE(waitFor(program, "Skipping transient/concealed clipboard contents"))
      << program.output();
  manager.stop();
  // The owner's leaving is seen (nothing to read) and nothing else follows.
  EXPECT_TRUE(waitUntil([] { return readClipboard("TARGETS").empty(); }));
  EXPECT_FALSE(containsLine(program, kKept)) << program.output();
  EXPECT_EQ(readClipboard("UTF8_STRING"), "");
}

// Qt (like GTK) asks the clipboard manager to take its content as it quits, and waits for the
// answer up to a timeout of its own, which it then complains about.
TEST_F(KeepClipboardTest, QtProgramHandsItsCopyOverWithoutWaitingAndQuits) {
  ChildProcess program = startProgram();
  ChildProcess qt({"sh", "-c",
                   "exec " RS_QT_QUITTING_OWNER_PATH
                   " text/plain 'from Qt' text/html '<i>from Qt</i>' application/x-qt-test "
                   "'custom bytes' 2>&1"});
  ASSERT_TRUE(waitUntil([&] { return qt.exitStatus().has_value(); }));
  qt.readAvailable();
  EXPECT_EQ(*qt.exitStatus(), 0);
  EXPECT_EQ(qt.output().find("clipboard manager"), std::string::npos) << qt.output();
  ASSERT_TRUE(waitFor(program, "Kept the clipboard content a quitting program handed over"))
      << program.output();
  EXPECT_EQ(readClipboard("text/html"), "<i>from Qt</i>");
  EXPECT_EQ(readClipboard("application/x-qt-test"), "custom bytes");
  EXPECT_EQ(readClipboard("UTF8_STRING"), "from Qt");
}

TEST_F(KeepClipboardTest, AnotherClipboardManagerIsLeftAlone) {
  ChildProcess other(
      {RS_TEST_OWNER_PATH, "--selection", "CLIPBOARD_MANAGER", "--text", "UTF8_STRING", "x"});
  ASSERT_TRUE(other.waitForLine("ready", kProgramWait));
  ChildProcess program = startProgram();
  EXPECT_TRUE(waitFor(program, "Another clipboard manager holds CLIPBOARD_MANAGER"))
      << program.output();
  copy(program, {"still recorded"});
  EXPECT_FALSE(other.exitStatus()) << "the other manager keeps its selection";
}

}  // namespace
}  // namespace ravelstash::testing
