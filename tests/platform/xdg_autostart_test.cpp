/*
 * Runs XdgAutostart on a real desktop entry inside a temporary directory and checks the file it
 * leaves there. The fixture holds the entry's path and small readers; a test builds an
 * XdgAutostart, registers, unregisters or asks for the status, then compares lines of the file.
 * Both registerItem() and unregisterItem() return nullopt on success and a message on failure.
 * Because the status comes from the file itself, some tests write the entry by hand and only ask
 * how it is read.
 */
#include "platform/xdg/xdg_autostart.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "support/temp_dir.h"

namespace ravelstash {
namespace {

namespace fs = std::filesystem;

class XdgAutostartTest : public ::testing::Test {
 protected:
  void writeEntry(std::string_view contents) {
    fs::create_directories(entry_.parent_path());
    std::ofstream(entry_, std::ios::binary) << contents;
  }

  std::string readEntry() const {
    std::ifstream in(entry_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  std::vector<std::string> entryLines() const {
    std::vector<std::string> lines;
    std::ifstream in(entry_);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  // The entry's line for `key`, whole, or empty.
  std::string line(std::string_view key) const {
    for (const auto& line : entryLines()) {
      // The character after the key must be '=', so asking for Type does not match a line such as
      // TypeX=1, nor "Type = x" with spaces. Groups are not told apart: the first matching line in
      // the file wins.
      if (line.starts_with(key) && line.size() > key.size() && line[key.size()] == '=') {
        return line;
      }
    }
    return {};
  }

  TempDir dir_;
  // Initialised from dir_, so it must stay declared after it. The folders config and autostart do
  // not exist yet, which leaves it to registerItem() to make them.
  fs::path entry_ = dir_.path() / "config" / "autostart" / "ravelstash.desktop";
};

TEST_F(XdgAutostartTest, RegisterWritesAnEntryStartingTheRunningProgram) {
  XdgAutostart autostart(entry_);
  EXPECT_EQ(autostart.status(), LoginItemStatus::notRegistered);
  EXPECT_EQ(autostart.registerItem(), std::nullopt);
  EXPECT_EQ(autostart.status(), LoginItemStatus::enabled);

  ASSERT_FALSE(entryLines().empty());
  EXPECT_EQ(entryLines().front(), "[Desktop Entry]");
  EXPECT_EQ(line("Type"), "Type=Application");
  EXPECT_EQ(line("Name"), "Name=Ravelstash");
  EXPECT_EQ(line("X-GNOME-Autostart-enabled"), "X-GNOME-Autostart-enabled=true");
  EXPECT_EQ(line("X-GNOME-Autostart-Delay"), "X-GNOME-Autostart-Delay=3");
  // The test program is on no PATH: the entry names it by its path.
  const std::string program = fs::read_symlink("/proc/self/exe").string();
  // A path with one of these characters may be quoted or escaped in Exec and differ from the plain
  // text expected here, so it is not compared. The next test covers quoting.
  if (program.find_first_of(" \t\"'\\><~|&;$*?#()`%") == std::string::npos) {
    EXPECT_EQ(line("Exec"), "Exec=" + program);
    EXPECT_EQ(line("TryExec"), "TryExec=" + program);
  }
  EXPECT_EQ(fs::status(entry_.parent_path()).permissions(), fs::perms::owner_all);
  EXPECT_EQ(std::distance(fs::directory_iterator(entry_.parent_path()), {}), 1)
      << "a temporary file was left behind";
}

// Two layers apply to the double quote in /opt/a"b: quoting puts one backslash before it, and the
// string escape then doubles that backslash. A backslash in the path becomes two and then four.
// Tab and newline are changed only by the second layer and get one backslash. A percent sign is
// doubled but does not call for quotes by itself; the space in the last case does.
TEST_F(XdgAutostartTest, ExecQuotesThePathByTheDesktopEntryRules) {
  // Expected values are as they appear in the file: quoting first, then the string escapes.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/usr/bin/ravelstash", "/usr/bin/ravelstash"},
      {"/opt/My Apps/ravelstash", R"("/opt/My Apps/ravelstash")"},
      {R"(/opt/a"b/c$d/e`f)", R"("/opt/a\\"b/c\\$d/e\\`f")"},
      {R"(/opt/back\slash)", R"("/opt/back\\\\slash")"},
      {"/opt/100%/ravelstash", "/opt/100%%/ravelstash"},
      {"/opt/it's/ravelstash", R"("/opt/it's/ravelstash")"},
      {"/opt/tab\there", R"("/opt/tab\there")"},
      {"/opt/new\nline", R"("/opt/new\nline")"},
      {"/opt/100% sure", R"("/opt/100%% sure")"},
  };
  for (const auto& [program, exec] : cases) {
    SCOPED_TRACE(program);
    XdgAutostart autostart(entry_, program, "");
    ASSERT_EQ(autostart.registerItem(), std::nullopt);
    EXPECT_EQ(line("Exec"), "Exec=" + exec);
  }
}

TEST_F(XdgAutostartTest, AProgramThePathFindsIsNamedOthersByTheirPath) {
  const fs::path a = dir_.path() / "a", b = dir_.path() / "b", links = dir_.path() / "links";
  const fs::path dirs[] = {a, b, links, dir_.path() / "plain"};
  for (const auto& dir : dirs) fs::create_directories(dir);
  for (const auto& dir : {a, b}) {
    std::ofstream(dir / "ravelstash") << "#!/bin/sh\n";
    // std::ofstream does not set the execute bit. Without this step the command search would pass
    // over both programs, as it does over the one in plain.
    fs::permissions(dir / "ravelstash", fs::perms::owner_all);
  }
  // The link leads to the program in b, so finding it under links still counts as a match: what
  // matters is the file reached, not the spelling of its path.
  fs::create_symlink(b / "ravelstash", links / "ravelstash");
  // Not executable: the command search passes over it.
  std::ofstream(dir_.path() / "plain" / "ravelstash") << "text\n";

  const std::string inB = (b / "ravelstash").string();
  struct Case {
    std::string searchPath;
    std::string command;
  };
  const std::vector<Case> cases = {
      {b.string(), "ravelstash"},
      {"/nonexistent:" + b.string(), "ravelstash"},
      {links.string(), "ravelstash"},
      {(dir_.path() / "plain").string() + ":" + b.string(), "ravelstash"},
      {a.string() + ":" + b.string(), inB},  // another ravelstash comes first
      {a.string(), inB},
      {"", inB},
      {"b", inB},  // relative: depends on the directory the session starts in
  };
  const fs::path cwd = fs::current_path();
  // From here the relative entry "b" does lead to the program, so the last case shows that a
  // relative entry is refused, not merely that nothing was found.
  fs::current_path(dir_.path());
  for (const auto& [searchPath, command] : cases) {
    SCOPED_TRACE("PATH=" + searchPath);
    XdgAutostart autostart(entry_, b / "ravelstash", searchPath);
    ASSERT_EQ(autostart.registerItem(), std::nullopt);
    EXPECT_EQ(line("Exec"), "Exec=" + command);
    EXPECT_EQ(line("TryExec"), "TryExec=" + command);
  }
  fs::current_path(cwd);
}

// Hidden counts only inside the Desktop Entry group, and spaces around the equals sign are
// allowed. With CRLF lines the carriage return must be dropped, or the value would be "true" plus
// one more character.
TEST_F(XdgAutostartTest, StatusReadsTheEntryAsSessionsDo) {
  const std::string head = "[Desktop Entry]\nType=Application\nExec=/usr/bin/ravelstash\n";
  const std::vector<std::tuple<const char*, std::optional<std::string>, LoginItemStatus>> cases = {
      {"no entry", std::nullopt, LoginItemStatus::notRegistered},
      {"plain entry", head, LoginItemStatus::enabled},
      {"hidden", head + "Hidden=true\n", LoginItemStatus::notRegistered},
      {"hidden, spaced", head + "Hidden = true\n", LoginItemStatus::notRegistered},
      {"hidden=false", head + "Hidden=false\n", LoginItemStatus::enabled},
      {"GNOME disabled", head + "X-GNOME-Autostart-enabled=false\n",
       LoginItemStatus::notRegistered},
      {"GNOME enabled", head + "X-GNOME-Autostart-enabled=true\n", LoginItemStatus::enabled},
      {"hidden in another group", head + "[Desktop Action x]\nHidden=true\n",
       LoginItemStatus::enabled},
      {"CRLF lines", "[Desktop Entry]\r\nType=Application\r\nHidden=true\r\n",
       LoginItemStatus::notRegistered},
      {"empty file", "", LoginItemStatus::notRegistered},
      {"no Desktop Entry group", "Type=Application\nExec=x\n", LoginItemStatus::notRegistered},
  };
  for (const auto& [name, contents, expected] : cases) {
    SCOPED_TRACE(name);
    fs::remove_all(entry_);
    if (contents) writeEntry(*contents);
    EXPECT_EQ(XdgAutostart(entry_).status(), expected);
  }
}

TEST_F(XdgAutostartTest, RegisterReplacesAHiddenEntry) {
  writeEntry("[Desktop Entry]\nType=Application\nExec=/old/path\nHidden=true\n");
  XdgAutostart autostart(entry_, "/usr/bin/ravelstash");
  ASSERT_EQ(autostart.registerItem(), std::nullopt);
  EXPECT_EQ(autostart.status(), LoginItemStatus::enabled);
  // Registering writes the entry anew instead of changing Exec in place: a Hidden=true left behind
  // would still make the status notRegistered.
  EXPECT_EQ(readEntry().find("Hidden"), std::string::npos);
}

TEST_F(XdgAutostartTest, UnregisterRemovesTheEntryAndSucceedsWhenAbsent) {
  XdgAutostart autostart(entry_);
  ASSERT_EQ(autostart.registerItem(), std::nullopt);
  EXPECT_EQ(autostart.unregisterItem(), std::nullopt);
  EXPECT_FALSE(fs::exists(entry_));
  EXPECT_EQ(autostart.status(), LoginItemStatus::notRegistered);
  EXPECT_EQ(autostart.unregisterItem(), std::nullopt);
  EXPECT_EQ(XdgAutostart(dir_.path() / "missing" / "x.desktop").unregisterItem(), std::nullopt);
}

TEST_F(XdgAutostartTest, FailuresGiveAReadableMessageWithThePath) {
  // A plain file where the autostart folder should be.
  fs::create_directories(entry_.parent_path().parent_path());
  std::ofstream(entry_.parent_path()) << "in the way";
  XdgAutostart blocked(entry_);
  const auto registerError = blocked.registerItem();
  ASSERT_TRUE(registerError);
  EXPECT_NE(registerError->find(entry_.parent_path().string()), std::string::npos)
      << *registerError;
  EXPECT_NE(registerError->find("Not a directory"), std::string::npos) << *registerError;
  EXPECT_EQ(blocked.status(), LoginItemStatus::notRegistered);
  EXPECT_EQ(blocked.unregisterItem(), std::nullopt) << "no entry can exist there";

  // A folder where the entry should be.
  fs::remove(entry_.parent_path());
  fs::create_directories(entry_);
  XdgAutostart folder(entry_);
  EXPECT_EQ(folder.status(), LoginItemStatus::notRegistered);
  for (const auto& error : {folder.registerItem(), folder.unregisterItem()}) {
    ASSERT_TRUE(error);
    EXPECT_NE(error->find(entry_.string()), std::string::npos) << *error;
  }
  // std::filesystem::remove() deletes an empty directory as readily as a file, so a plain call to
  // it would take this folder away.
  EXPECT_TRUE(fs::is_directory(entry_));
}

}  // namespace
}  // namespace ravelstash
