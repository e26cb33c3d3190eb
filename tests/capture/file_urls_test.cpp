/*
 * Runs tables of inputs and expected results through parseUrl, parseList and path, which check
 * single URLs, pick file URLs out of a list, and turn one into a local path.
 */
#include "capture/file_urls.h"

#include <gtest/gtest.h>

namespace ravelstash::file_urls {
namespace {

TEST(FileUrls, AcceptsOnlyTextThatIsAUrl) {
  // A scheme has to start with a letter, and spaces or control characters refuse the text. The NUL
  // row passes its length, 12, since a plain literal would end before the NUL.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"file:///home/me/a.txt", true},
      {"file:///home/me/a&b#c.txt", true},
      {"https://example.org/x?y", true},
      {"x-custom+scheme.v1:thing", true},
      {"", false},
      {"/home/me/a.txt", false},
      {":nothing", false},
      {"1file:///x", false},
      {"file:///with space", false},
      {"file:///tab\there", false},
      {std::string("file:///nul\0", 12), false},
  };
  for (const auto& [text, accepted] : cases) {
    EXPECT_EQ(parseUrl(text).has_value(), accepted) << text;
  }
}

TEST(FileUrls, ListsGiveTheirFileLinesInOrder) {
  // Length 24 keeps the NUL and the 14 characters behind it, so that row shows the list ending at
  // its first NUL.
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"file:///a\r\nfile:///b\r\n", {"file:///a", "file:///b"}},
      {"copy\nfile:///a\nFILE:///b", {"file:///a", "FILE:///b"}},
      {"# a comment\nhttp://x/\n\nfile:///c", {"file:///c"}},
      {std::string("file:///a\0file:///hidden", 24), {"file:///a"}},
      {"file:///bad name\nfile:///good", {"file:///good"}},
      {"", {}},
  };
  for (const auto& [list, urls] : cases) EXPECT_EQ(parseList(list), urls) << list;
}

TEST(FileUrls, PathIsPercentDecodedWithoutHost) {
  // Malformed escapes such as %zz and %4 stay as written, and # and ? count as part of the path.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"file:///home/me/a%20b.txt", "/home/me/a b.txt"},
      {"file://localhost/etc/hosts", "/etc/hosts"},
      {"file:///caf%C3%A9/%zz%4", "/caf\xc3\xa9/%zz%4"},
      {"file:///a#b?c", "/a#b?c"},
  };
  for (const auto& [url, expected] : cases) EXPECT_EQ(path(url), expected) << url;
}

}  // namespace
}  // namespace ravelstash::file_urls
