// The windows of a sway desktop as the paste service sees them: which one is in front, its
// app_id, and bringing back the one that was.
#include "platform/wayland/wayland_workspace.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/wayland/wayland_connection.h"
#include "wayland/headless_sway.h"
#include "x11/child_process.h"

namespace ravelstash::testing {
namespace {

constexpr auto kWait = std::chrono::seconds(20);

// Runs `done` against the workspace until it holds, within the bound.
bool waitUntil(WaylandConnection& connection, const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + kWait;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    connection.roundtrip();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

TEST(WaylandWorkspaceTest, FrontWindowItsAppIdAndActivatingAnother) {
  HeadlessSway sway;
  auto connection = WaylandConnection::open(sway.socket());
  ASSERT_NE(connection, nullptr);
  WaylandWorkspace workspace(*connection);
  ASSERT_TRUE(workspace.knowsWindows());

  // Two terminals told apart by their app_id; the later one has the keyboard.
  const auto terminal = [&](const std::string& appId) {
    return std::make_unique<ChildProcess>(std::vector<std::string>{
        "env", "WAYLAND_DISPLAY=" + sway.socket(), "foot", "--app-id=" + appId, "sleep", "600"});
  };
  const auto frontAppId = [&]() -> std::string {
    const auto front = workspace.frontmostWindow();
    const auto names = front ? workspace.windowClassNames(*front) : std::vector<std::string>{};
    return names.empty() ? std::string() : names.front();
  };
  const auto first = terminal("rs-first");
  ASSERT_TRUE(waitUntil(*connection, [&] { return frontAppId() == "rs-first"; }));
  const WindowRef firstWindow = *workspace.frontmostWindow();
  const auto second = terminal("rs-second");
  ASSERT_TRUE(waitUntil(*connection, [&] { return frontAppId() == "rs-second"; }));
  EXPECT_FALSE(workspace.isActive(firstWindow));

  // What the paste service does when the window that was in front did not get the keyboard
  // back by itself.
  workspace.activate(firstWindow);
  EXPECT_TRUE(waitUntil(*connection, [&] { return workspace.isActive(firstWindow); }));
  EXPECT_EQ(frontAppId(), "rs-first");
}

}  // namespace
}  // namespace ravelstash::testing
