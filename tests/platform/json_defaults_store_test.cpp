/*
 * Exercises a settings store that loads one JSON file when it is constructed, answers lookups by
 * key and writes the file again when a value is set. The tests usually put raw contents in place,
 * construct a store, and then compare three things: what the store answers, what the file holds,
 * and how many errors were logged under "settings". Constructing a second store on the same path
 * shows what really reached the disk. The fixture gives each test its own folder, so no settings
 * carry over between tests.
 */
#include "platform/xdg/json_defaults_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>

#include "support/fake_log.h"
#include "support/temp_dir.h"

namespace ravelstash {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

class JsonDefaultsStoreTest : public ::testing::Test {
 protected:
  void writeFile(std::string_view contents) {
    fs::create_directories(file_.parent_path());
    std::ofstream(file_, std::ios::binary) << contents;
  }

  std::string readFile() const {
    std::ifstream in(file_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  // Lists bare names in the settings folder, so that a leftover temporary file shows up beside
  // settings.json.
  std::vector<std::string> folderEntries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(file_.parent_path())) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  // Counts only error lines of the settings category, so other log output cannot disturb the
  // expected numbers.
  std::size_t settingsErrors() const {
    std::size_t count = 0;
    for (const auto& line : log_.lines()) {
      if (line.category == "settings" && line.level == LogLevel::error) ++count;
    }
    return count;
  }

  // Must stay declared before file_, whose initializer reads this folder's path: members are
  // initialized in declaration order.
  TempDir dir_;
  FakeLog log_;
  fs::path file_ = dir_.path() / "ravelstash" / "settings.json";
};

// The first store is gone at the end of the inner block, so the second one can know the values
// only from the file.
TEST_F(JsonDefaultsStoreTest, WrittenValuesLoadWithTheirTypes) {
  {
    JsonDefaultsStore store(file_);
    store.setInteger("maxItems", 25);
    store.setInteger("hotkeyModifiers", 4352);
    // The two ends of the 64-bit range catch a detour through double, which holds integers exactly
    // only up to 2^53 and would change the last digits of the maximum.
    store.setInteger("min", std::numeric_limits<std::int64_t>::min());
    store.setInteger("max", std::numeric_limits<std::int64_t>::max());
    store.setBool("autoPaste", false);
    store.setInteger("autoPaste2", 1);
    EXPECT_EQ(store.objectForKey("maxItems"), DefaultsValue(std::int64_t{25}));
  }
  JsonDefaultsStore reloaded(file_);
  EXPECT_EQ(reloaded.objectForKey("maxItems"), DefaultsValue(std::int64_t{25}));
  EXPECT_EQ(reloaded.objectForKey("hotkeyModifiers"), DefaultsValue(std::int64_t{4352}));
  EXPECT_EQ(reloaded.objectForKey("min"), DefaultsValue(std::numeric_limits<std::int64_t>::min()));
  EXPECT_EQ(reloaded.objectForKey("max"), DefaultsValue(std::numeric_limits<std::int64_t>::max()));
  // A boolean must not come back as 0/1, nor an integer 1 as true.
  EXPECT_EQ(reloaded.objectForKey("autoPaste"), DefaultsValue(false));
  EXPECT_EQ(reloaded.objectForKey("autoPaste2"), DefaultsValue(std::int64_t{1}));
  EXPECT_EQ(reloaded.objectForKey("absent"), std::nullopt);
  EXPECT_EQ(settingsErrors(), 0u);
}

// The way a number is written decides its type: 1e2 comes back as the double 100.0, not as an
// integer. The value 9223372036854775808 is one past the largest int64, so it reads as absent
// instead of wrapping to a negative number. None of these entries makes the file unusable, hence
// no logged error.
TEST_F(JsonDefaultsStoreTest, ValuesFromOtherWritersKeepTheirTypeOrAreAbsent) {
  writeFile(R"({"int": -7, "float": 1.5, "whole float": 1.0, "exponent": 1e2, "text": "20",
                "bool": true, "null": null, "array": [1], "object": {"a": 1},
                "above int64": 9223372036854775808, "uint64 max": 18446744073709551615})");
  JsonDefaultsStore store(file_);
  const std::vector<std::pair<std::string, std::optional<DefaultsValue>>> cases = {
      {"int", std::int64_t{-7}},
      {"float", 1.5},
      {"whole float", 1.0},  // written as a float, so not an integer
      {"exponent", 100.0},
      {"text", std::string("20")},
      {"bool", true},
      {"null", std::nullopt},
      {"array", std::nullopt},
      {"object", std::nullopt},
      {"above int64", std::nullopt},
      {"uint64 max", std::nullopt},
  };
  for (const auto& [key, expected] : cases) {
    SCOPED_TRACE(key);
    EXPECT_EQ(store.objectForKey(key), expected);
  }
  EXPECT_EQ(settingsErrors(), 0u);
}

// The user's table, as the settings file holds it, and what it gives when it is not one.
TEST_F(JsonDefaultsStoreTest, TablesGiveTheirMembersScalarsOnly) {
  writeFile(R"({"pasteKeystrokes": {"XTerm": "ctrl+v", "n": 3, "list": ["a"], "o": {"a": 1}},
                "text": "x", "empty": {}, "autoPaste": false})");
  JsonDefaultsStore store(file_);
  // A list or object inside the table keeps its name with no value instead of being dropped, so a
  // caller can tell an unusable entry from one that is not there.
  EXPECT_EQ(store.tableForKey("pasteKeystrokes"), (DefaultsTable{{"XTerm", std::string("ctrl+v")},
                                                                 {"list", std::nullopt},
                                                                 {"n", std::int64_t{3}},
                                                                 {"o", std::nullopt}}));
  // An empty object is still a table, while a scalar or a missing key gives none.
  EXPECT_EQ(store.tableForKey("empty"), DefaultsTable{});
  EXPECT_EQ(store.tableForKey("text"), std::nullopt);
  EXPECT_EQ(store.tableForKey("missing"), std::nullopt);
  EXPECT_EQ(store.objectForKey("pasteKeystrokes"), std::nullopt);

  // The program's own writes keep the user's table as it was.
  store.setBool("autoPaste", true);
  EXPECT_EQ(Json::parse(readFile())["pasteKeystrokes"],
            Json::parse(R"({"XTerm": "ctrl+v", "n": 3, "list": ["a"], "o": {"a": 1}})"));
  EXPECT_EQ(settingsErrors(), 0u);
}

TEST_F(JsonDefaultsStoreTest, KeysOfOthersSurviveAWrite) {
  writeFile(R"({"theme": "dark", "nested": {"list": [1, 2.5, "x"]}, "maxItems": 3})");
  JsonDefaultsStore store(file_);
  store.setInteger("maxItems", 7);
  store.setBool("autoPaste", true);

  const Json written = Json::parse(readFile());
  EXPECT_EQ(written, Json::parse(R"({"theme": "dark", "nested": {"list": [1, 2.5, "x"]},
                                     "maxItems": 7, "autoPaste": true})"));
  // Json compares 7 and 7.0 as equal, so the comparison above would not notice an integer written
  // as a float.
  EXPECT_TRUE(written["maxItems"].is_number_integer());
}

// Each of these contents is refused as a whole: one error, no value for maxItems even where a 5 is
// legible, and the file left byte for byte as it was. The first assignment then replaces
// everything, so nothing of the old contents comes back.
TEST_F(JsonDefaultsStoreTest, UnusableFileLoadsEmptyStaysUntilAssignedThenHoldsOnlyNewValues) {
  // This is well-formed JSON, so only its depth of 100,000 arrays makes it unusable.
  const std::string deep =
      R"({"maxItems": 5, "a": )" + std::string(100'000, '[') + std::string(100'000, ']') + "}";
  // Also well-formed; the padding alone is 1 << 20 characters, which puts the file just over 1
  // MiB.
  const std::string huge = R"({"maxItems": 5, "pad": ")" + std::string(1 << 20, 'x') + "\"}";
  constexpr char kGarbage[] = "\x00\xff\xfe{\"maxItems\x01\x80";
  // The contents begin with a zero byte, so the length has to be passed: built from the pointer
  // alone, the string would be empty. The subtraction drops the literal's terminating zero.
  const std::string garbage(kGarbage, sizeof kGarbage - 1);
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"not JSON", "maxItems = 5"},
      {"truncated", R"({"maxItems": 5, "autoPaste": tr)"},
      {"empty", ""},
      {"binary garbage", garbage},
      {"array", R"([{"maxItems": 5}])"},
      {"number", "5"},
      {"string", R"("maxItems")"},
      {"null", "null"},
      {"two documents", R"({"maxItems": 5} {"maxItems": 6})"},
      {"bad UTF-8 in a string", "{\"maxItems\": 5, \"name\": \"\xc3\x28\"}"},
      {"float overflow", R"({"maxItems": 5, "big": 1e400})"},
      {"nested beyond reason", deep},
      {"larger than a settings file can be", huge},
  };
  for (const auto& [name, contents] : cases) {
    SCOPED_TRACE(name);
    // The cases share one log, so the count of an earlier case must not reach the next.
    log_.clear();
    writeFile(contents);
    JsonDefaultsStore store(file_);
    EXPECT_EQ(store.objectForKey("maxItems"), std::nullopt);
    EXPECT_EQ(settingsErrors(), 1u);
    EXPECT_EQ(readFile(), contents) << "changed at load";

    store.setBool("autoPaste", false);
    EXPECT_EQ(Json::parse(readFile()), Json::parse(R"({"autoPaste": false})"));
    // The count is still the one from loading, so the write itself logged no error.
    EXPECT_EQ(settingsErrors(), 1u);
  }
}

// Opening a FIFO for reading normally waits until a writer opens it too. No writer ever comes
// here, so a plain blocking open would hang the test instead of failing it.
TEST_F(JsonDefaultsStoreTest, SpecialFileInPlaceOfTheSettingsLoadsEmptyWithoutBlocking) {
  fs::create_directories(file_.parent_path());
  const std::vector<std::pair<const char*, std::function<void()>>> cases = {
      {"folder", [&] { fs::create_directory(file_); }},
      {"FIFO with no writer", [&] { ASSERT_EQ(::mkfifo(file_.c_str(), 0600), 0); }},
  };
  for (const auto& [name, make] : cases) {
    SCOPED_TRACE(name);
    log_.clear();
    // The folder left by the previous case would make mkfifo fail because the name is taken.
    fs::remove_all(file_);
    make();
    JsonDefaultsStore store(file_);
    EXPECT_EQ(store.objectForKey("maxItems"), std::nullopt);
    EXPECT_EQ(settingsErrors(), 1u);
  }
}

TEST_F(JsonDefaultsStoreTest, UnreadableFileLoadsEmptyAndIsKeptUntilAssigned) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads the file regardless of its mode";
  writeFile(R"({"maxItems": 5})");
  fs::permissions(file_, fs::perms::none);
  JsonDefaultsStore store(file_);
  EXPECT_EQ(store.objectForKey("maxItems"), std::nullopt);
  EXPECT_EQ(settingsErrors(), 1u);
  // Loading must not loosen the mode in order to get at the contents.
  EXPECT_EQ(fs::status(file_).permissions(), fs::perms::none);

  store.setInteger("maxItems", 9);  // replaces the entry; the folder is writable
  EXPECT_EQ(Json::parse(readFile()), Json::parse(R"({"maxItems": 9})"));
}

// The two obstacles stop the write at different points: a file cannot be renamed over a folder,
// and no folder can be made where a file already has the name.
TEST_F(JsonDefaultsStoreTest, FailedWriteIsLoggedAndTheValueHoldsForThisRun) {
  const std::vector<std::pair<const char*, std::function<void()>>> cases = {
      {"folder in place of the file", [&] { fs::create_directories(file_); }},
      {"file in place of the folder",
       [&] { std::ofstream(file_.parent_path()) << "not a folder"; }},
  };
  for (const auto& [name, block] : cases) {
    SCOPED_TRACE(name);
    fs::remove_all(file_.parent_path());
    block();
    JsonDefaultsStore store(file_);
    // Cleared only after construction, because a folder in the file's place already logs an error
    // at load and just the write's error is to be counted.
    log_.clear();
    store.setInteger("maxItems", 12);
    EXPECT_EQ(settingsErrors(), 1u);
    ASSERT_FALSE(log_.lines().empty());
    EXPECT_NE(log_.lines().back().message.find(file_.parent_path().string()), std::string::npos)
        << log_.lines().back().message;
    // The value is answered from memory, since nothing could be stored.
    EXPECT_EQ(store.objectForKey("maxItems"), DefaultsValue(std::int64_t{12}));
  }
  // The blocked folder case leaves no temporary file beside the folder in the way.
  fs::remove_all(file_.parent_path());
  fs::create_directories(file_);
  JsonDefaultsStore(file_).setBool("autoPaste", true);
  // The single entry is the blocking folder itself, which bears the file's name.
  EXPECT_EQ(folderEntries(), std::vector<std::string>{"settings.json"});
}

TEST_F(JsonDefaultsStoreTest, FirstWriteCreatesPrivateFoldersAndLeavesNoTemporaryFile) {
  // Two folder levels are missing here, so the modes checked below cover the parent as well as the
  // innermost folder.
  file_ = dir_.path() / "config" / "ravelstash" / "settings.json";
  JsonDefaultsStore store(file_);
  EXPECT_TRUE(log_.lines().empty()) << "a missing file is the first launch, not an error";
  EXPECT_FALSE(fs::exists(file_.parent_path())) << "loading writes nothing";

  // Several writes in a row, so a temporary file left by any of them would appear in the listing.
  for (int i = 1; i <= 5; ++i) store.setInteger("maxItems", i);
  EXPECT_EQ(folderEntries(), std::vector<std::string>{"settings.json"});
  EXPECT_EQ(fs::status(dir_.path() / "config").permissions(), fs::perms::owner_all);
  EXPECT_EQ(fs::status(file_.parent_path()).permissions(), fs::perms::owner_all);
  EXPECT_EQ(fs::status(file_).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(JsonDefaultsStore(file_).objectForKey("maxItems"), DefaultsValue(std::int64_t{5}));
}

// Renaming a new file over the link would turn it into a regular file and leave the target at 3.
// The store therefore has to write at the link's destination, which the last line confirms by
// opening the target directly and finding 4.
TEST_F(JsonDefaultsStoreTest, SymlinkedFileIsWrittenThroughTheLink) {
  const fs::path target = dir_.path() / "dotfiles" / "settings.json";
  fs::create_directories(target.parent_path());
  std::ofstream(target) << R"({"maxItems": 3})";
  fs::create_directories(file_.parent_path());
  fs::create_symlink(target, file_);

  JsonDefaultsStore store(file_);
  EXPECT_EQ(store.objectForKey("maxItems"), DefaultsValue(std::int64_t{3}));
  store.setInteger("maxItems", 4);
  EXPECT_TRUE(fs::is_symlink(file_));
  EXPECT_EQ(JsonDefaultsStore(target).objectForKey("maxItems"), DefaultsValue(std::int64_t{4}));
}

}  // namespace
}  // namespace ravelstash
