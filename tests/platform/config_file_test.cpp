/*
 * Points the environment at made-up folders and checks which one the configuration home resolves
 * to, along with the settings and autostart paths built on it. Only the strings of paths are
 * compared, so none of these folders has to exist.
 */
#include "platform/xdg/config_file.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/xdg/json_defaults_store.h"
#include "platform/xdg/xdg_autostart.h"
#include "support/scoped_env.h"

namespace ravelstash {
namespace {

using testing::ScopedEnv;

TEST(ConfigHome, FollowsXdgConfigHomeWhenAbsoluteElseHome) {
  struct Case {
    const char* name;
    std::optional<std::string> xdg;
    std::filesystem::path expected;
  };
  const std::vector<Case> cases = {
      {"absolute", "/tmp/rs-xdg", "/tmp/rs-xdg"},
      {"unset", std::nullopt, "/tmp/rs-home/.config"},
      {"empty", "", "/tmp/rs-home/.config"},
      {"relative is ignored", "rel/config", "/tmp/rs-home/.config"},
  };
  const ScopedEnv home("HOME", "/tmp/rs-home");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Built anew for each case. A missing value stands for an unset variable and "" for one set to
    // nothing; both must fall back to HOME.
    const ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg);
    EXPECT_EQ(configHome(), c.expected);
    EXPECT_EQ(JsonDefaultsStore::defaultPath(), c.expected / "ravelstash" / "settings.json");
    EXPECT_EQ(XdgAutostart::defaultPath(), c.expected / "autostart" / "ravelstash.desktop");
  }
}

TEST(ConfigHome, WithoutHomeUsesTheAccountsHomeFolder) {
  const ScopedEnv home("HOME", std::nullopt);
  const ScopedEnv xdg("XDG_CONFIG_HOME", std::nullopt);
  const std::filesystem::path path = configHome();
  EXPECT_TRUE(path.is_absolute()) << path;
  // The account's real folder differs between machines, so only the last part is fixed.
  EXPECT_EQ(path.filename(), ".config");
}

}  // namespace
}  // namespace ravelstash
