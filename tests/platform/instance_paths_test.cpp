/*
 * Checks how the paths that identify a running instance are derived. A base name is built from the
 * display strings, and a directory is taken from the runtime directory value or from a per-user
 * fallback under /tmp. That directory is then created private or refused. The last test follows
 * the whole path from environment variables to the socket and lock paths. Tests that create
 * entries work under a fresh temporary root, removed afterwards.
 */
#include "platform/xdg/instance_paths.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace ravelstash {
namespace {

// A Wayland name that is not empty is used first, otherwise the X11 one without its screen suffix.
// Replacement goes byte by byte: the two bytes of the accented letter in "a\nb c\xc3\xa9" become
// two underscores, giving a_b_c__.
TEST(InstancePaths, BaseNameIsTheDisplayMadeSafe) {
  const struct {
    const char* wayland;
    const char* x11;
    std::string name;
  } cases[] = {
      {"", ":0", "ravelstash-_0"},
      {"", ":0.0", "ravelstash-_0"},  // the same server as ":0"
      {"", ":1.2", "ravelstash-_1"},
      {"", "localhost:10.0", "ravelstash-localhost_10"},
      {"", "host.example:0", "ravelstash-host.example_0"},
      {"wayland-0", ":0", "ravelstash-wayland-0"},  // the session's own display wins
      {"/run/user/1000/wayland-1", "", "ravelstash-_run_user_1000_wayland-1"},
      {"../../etc/x", "", "ravelstash-.._.._etc_x"},
      {"a\nb c\xc3\xa9", "", "ravelstash-a_b_c__"},
      {"", "", "ravelstash-nodisplay"},
  };
  for (const auto& [wayland, x11, name] : cases) {
    SCOPED_TRACE(std::string(wayland) + "|" + x11);
    EXPECT_EQ(instanceBaseName(wayland, x11), name);
  }
  const std::string longName = instanceBaseName(std::string(500, 'w'), "");
  EXPECT_LT(longName.size(), 64u);
  EXPECT_EQ(longName.find('/'), std::string::npos);
}

// A null, empty or relative value is passed over and the user id goes into the fallback name, so
// id 42 gives /tmp/ravelstash-42.
TEST(InstancePaths, RuntimeDirectoryFallsBackToOneOfTheUsersOwn) {
  EXPECT_EQ(runtimeDirectory("/run/user/1000", 1000), "/run/user/1000");
  EXPECT_EQ(runtimeDirectory(nullptr, 1000), "/tmp/ravelstash-1000");
  EXPECT_EQ(runtimeDirectory("", 1000), "/tmp/ravelstash-1000");
  EXPECT_EQ(runtimeDirectory("relative/dir", 42), "/tmp/ravelstash-42");
}

class PrivateDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/rs-paths-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(root_); }
  std::filesystem::path root_;
};

TEST_F(PrivateDirectoryTest, CreatesItPrivateAndAcceptsItAgain) {
  const auto directory = root_ / "run";
  EXPECT_EQ(preparePrivateDirectory(directory, getuid()), std::nullopt);
  struct stat status {};
  ASSERT_EQ(stat(directory.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0700u);
  EXPECT_EQ(preparePrivateDirectory(directory, getuid()), std::nullopt);
}

TEST_F(PrivateDirectoryTest, RefusesWhatOthersCouldReachOrPlant) {
  const auto open = root_ / "open";
  std::filesystem::create_directory(open);
  // The mode is set explicitly because the one given at creation is filtered by the umask.
  chmod(open.c_str(), 0755);
  const auto link = root_ / "link";
  const auto mine = root_ / "mine";
  std::filesystem::create_directory(mine);
  chmod(mine.c_str(), 0700);
  std::filesystem::create_directory_symlink(mine, link);
  const auto file = root_ / "file";
  close(creat(file.c_str(), 0600));

  EXPECT_NE(preparePrivateDirectory(open, getuid()), std::nullopt);
  EXPECT_NE(preparePrivateDirectory(link, getuid()), std::nullopt);
  EXPECT_NE(preparePrivateDirectory(file, getuid()), std::nullopt);
  // Asking for the next user id makes the test's own directory count as foreign, without needing
  // root to change its owner.
  EXPECT_NE(preparePrivateDirectory(mine, getuid() + 1), std::nullopt) << "another user's";
}

TEST_F(PrivateDirectoryTest, EnvironmentGivesSocketAndLockInTheRuntimeDirectory) {
  const auto runtime = root_ / "runtime";
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  setenv("DISPLAY", ":7", 1);
  unsetenv("WAYLAND_DISPLAY");
  std::string error;
  const auto paths = instancePathsFromEnvironment(error);
  ASSERT_TRUE(paths) << error;
  EXPECT_EQ(paths->socket, runtime / "ravelstash-_7.sock");
  EXPECT_EQ(paths->lock, runtime / "ravelstash-_7.lock");
  EXPECT_TRUE(std::filesystem::is_directory(runtime));

  // Too deep for a socket's address: refused, not cut short.
  setenv("XDG_RUNTIME_DIR", (root_ / std::string(120, 'd')).c_str(), 1);
  EXPECT_FALSE(instancePathsFromEnvironment(error));
  unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
}  // namespace ravelstash
