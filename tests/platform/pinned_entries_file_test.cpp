/*
 * Tests the file that keeps pinned entries as opaque bytes, with replace, read and remove
 * operations that report failure through an optional error. A typed suite runs one contract
 * against both the real file and the fake, so tests elsewhere that rely on the fake rest on the
 * same behaviour. The remaining tests cover what only the disk version has: its location,
 * permissions, replacement by rename, size limit and treatment of symlinks. They point
 * XDG_DATA_HOME at a temporary folder before constructing the file.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/xdg/xdg_pinned_entries_file.h"
#include "support/fake_pinned_entries_file.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/test_bytes.h"

namespace ravelstash {
namespace {

namespace fs = std::filesystem;
using testing::ScopedEnv;

// Restores the process's umask at the end of a scope.
class ScopedUmask {
 public:
  // umask returns the previous mask while setting the new one, which is the value the destructor
  // puts back.
  explicit ScopedUmask(mode_t mask) : old_(::umask(mask)) {}
  ~ScopedUmask() { ::umask(old_); }

 private:
  mode_t old_;
};

// lstat reports on a symlink itself, not on its target. The mask keeps the setuid, setgid and
// sticky bits, so an exact 0600 also rules those out.
mode_t modeOf(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

// What a folder holds, in order.
std::vector<fs::path> entriesOf(const fs::path& folder) {
  std::vector<fs::path> entries;
  for (const auto& entry : fs::directory_iterator(folder)) entries.push_back(entry.path());
  std::sort(entries.begin(), entries.end());
  return entries;
}

// The real file in a data folder of the test's own, and the fake, against one contract.
template <typename File>
struct Subject;

template <>
struct Subject<XdgPinnedEntriesFile> {
  // The member order matters: the folder must exist and the variable must point to it before the
  // default-constructed file takes its path from the environment.
  TempDir dir;
  ScopedEnv dataHome{"XDG_DATA_HOME", dir.path().string()};
  XdgPinnedEntriesFile file;
};

template <>
struct Subject<FakePinnedEntriesFile> {
  FakePinnedEntriesFile file;
};

template <typename File>
class PinnedEntriesFileContract : public ::testing::Test {
 protected:
  Subject<File> subject_;
  PinnedEntriesFile& file_ = subject_.file;
};

using Files = ::testing::Types<XdgPinnedEntriesFile, FakePinnedEntriesFile>;
TYPED_TEST_SUITE(PinnedEntriesFileContract, Files);

TYPED_TEST(PinnedEntriesFileContract, ReplacesReadsBackAndRemoves) {
  // The fixture is a template here, so its member is found only through this.
  PinnedEntriesFile& file = this->file_;
  const auto missing = file.read(1000);
  EXPECT_FALSE(missing.bytes);
  EXPECT_FALSE(missing.error) << "a missing file is no error";
  EXPECT_EQ(file.remove(), std::nullopt);

  // Random bytes with four zeros at the end show that contents are neither cut at a zero nor
  // trimmed.
  const std::string first = testing::randomBytes(100000, 1) + std::string(4, '\0');
  ASSERT_EQ(file.replace(first), std::nullopt);
  EXPECT_EQ(file.read(first.size()).bytes, first);
  ASSERT_EQ(file.replace("second"), std::nullopt);
  EXPECT_EQ(file.read(6).bytes, "second");

  // The limit is inclusive: the six bytes of "second" were read with a limit of 6, while 5 gives
  // an error and not the first five bytes.
  const auto tooLarge = file.read(5);
  EXPECT_FALSE(tooLarge.bytes);
  EXPECT_TRUE(tooLarge.error);

  EXPECT_EQ(file.remove(), std::nullopt);
  EXPECT_FALSE(file.read(1000).bytes);
  EXPECT_FALSE(file.read(1000).error);
}

class XdgPinnedEntriesFileTest : public ::testing::Test {
 protected:
  TempDir dir_;
  ScopedEnv dataHome_{"XDG_DATA_HOME", dir_.path().string()};
  fs::path folder_ = dir_.path() / "ravelstash";
  XdgPinnedEntriesFile file_;
};

TEST_F(XdgPinnedEntriesFileTest, LivesInTheDataFolderOfXdgDataHomeElseTheHome) {
  EXPECT_EQ(file_.path(), folder_ / "pinned-entries");
  const ScopedEnv home("HOME", dir_.path().string());
  // A relative value is passed over as if it were unset, so the path comes from HOME.
  const ScopedEnv relative("XDG_DATA_HOME", "relative/data");
  EXPECT_EQ(XdgPinnedEntriesFile::defaultPath(),
            dir_.path() / ".local" / "share" / "ravelstash" / "pinned-entries");
}

TEST_F(XdgPinnedEntriesFileTest, ReadableByTheUserAloneWhateverTheUmask) {
  // A mask of 0 removes nothing, so privacy has to come from the requested mode. The last two take
  // away the owner's own bits: creating with 0600 under 0277 leaves 0400, so the mode must also be
  // set after creation.
  for (const mode_t mask : {mode_t{0}, mode_t{022}, mode_t{0277}, mode_t{0777}}) {
    SCOPED_TRACE("umask " + std::to_string(mask));
    // Folders from the previous round would keep their modes and hide what this mask does.
    fs::remove_all(dir_.path() / "deeper");
    const ScopedEnv dataHome("XDG_DATA_HOME", (dir_.path() / "deeper" / "data").string());
    XdgPinnedEntriesFile file;
    {
      const ScopedUmask umask(mask);
      ASSERT_EQ(file.replace("pins"), std::nullopt);
    }
    EXPECT_EQ(modeOf(file.path()), 0600u);
    EXPECT_EQ(modeOf(file.path().parent_path()), 0700u);
    EXPECT_EQ(modeOf(dir_.path() / "deeper" / "data"), 0700u) << "missing folders are private";
  }
}

TEST_F(XdgPinnedEntriesFileTest, ReplacingLeavesNoOtherFileAndAFailureKeepsTheOldOne) {
  ASSERT_EQ(file_.replace("old"), std::nullopt);
  ASSERT_EQ(file_.replace("new"), std::nullopt);
  EXPECT_EQ(entriesOf(folder_), std::vector<fs::path>{file_.path()});

  // A folder in the file's place: the temporary file is written, the rename fails.
  const fs::path blocked = folder_ / "blocked";
  fs::create_directories(blocked / "inside");
  // This second file shares the folder with file_, so the listing reveals any leftover, and
  // reading "new" afterwards shows the neighbour untouched.
  XdgPinnedEntriesFile refused(blocked);
  EXPECT_TRUE(refused.replace("lost").has_value());
  EXPECT_EQ(entriesOf(folder_), (std::vector<fs::path>{blocked, file_.path()}))
      << "no temporary file left";
  EXPECT_EQ(file_.read(100).bytes, "new");
}

TEST_F(XdgPinnedEntriesFileTest, AnOversizedFileIsRefusedBeforeItIsRead) {
  fs::create_directories(folder_);
  {
    // Sparse: a file far larger than any read may take, holding no data.
    const int fd = ::open(file_.path().c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, off_t{1} << 40), 0);
    ::close(fd);
  }
  // The file claims 1 << 40 bytes, 1 TiB, against a limit of 1 GiB, so its size alone is enough to
  // refuse it.
  const auto contents = file_.read(std::uint64_t{1} << 30);
  EXPECT_FALSE(contents.bytes);
  ASSERT_TRUE(contents.error);
  EXPECT_NE(contents.error->find(file_.path().string()), std::string::npos) << *contents.error;
  EXPECT_TRUE(fs::exists(file_.path())) << "left as it is";
}

// Reading through the link is an error, but replacing succeeds because the rename swaps the link
// itself for a regular file.
TEST_F(XdgPinnedEntriesFileTest, ASymlinkInItsPlaceIsNeitherReadNorWrittenThrough) {
  fs::create_directories(folder_);
  const fs::path elsewhere = dir_.path() / "elsewhere";
  testing::writeFileIn(dir_.path().string(), "elsewhere", "someone else's");
  fs::create_symlink(elsewhere, file_.path());

  const auto contents = file_.read(1000);
  EXPECT_FALSE(contents.bytes);
  EXPECT_TRUE(contents.error);
  ASSERT_EQ(file_.replace("pins"), std::nullopt);
  EXPECT_FALSE(fs::is_symlink(file_.path()));
  EXPECT_EQ(file_.read(1000).bytes, "pins");
  ASSERT_EQ(file_.remove(), std::nullopt);
  EXPECT_FALSE(fs::exists(file_.path()));
  EXPECT_TRUE(fs::exists(folder_)) << "only the file goes";
  // The unchanged length shows that neither replace nor remove reached the link's target.
  EXPECT_EQ(fs::file_size(elsewhere), std::string("someone else's").size());
}

}  // namespace
}  // namespace ravelstash
