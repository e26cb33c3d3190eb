// The shortcut where the compositor lets no program bind one: what the user is told to bind,
// and labwc's rc.xml line for the recorded combination.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "platform/wayland/wayland_hotkey_service.h"
#include "support/fake_log.h"

namespace ravelstash {
namespace {

using namespace carbon_modifiers;

// A layout's key names, by stored virtual code: V, H, F5; 122 has none.
const WaylandHotkeyService::KeyNames kNames = [](std::uint16_t code) -> std::optional<std::string> {
  static const std::map<std::uint16_t, std::string> names{{9, "v"}, {4, "h"}, {96, "F5"}};
  const auto found = names.find(code);
  return found != names.end() ? std::optional(found->second) : std::nullopt;
};

TEST(LabwcKeybindTest, NamesTheCombinationAndTheCommandAsRcXmlTakesThem) {
  struct Case {
    std::uint32_t keyCode, modifiers;
    std::string command;
    std::optional<std::string> line;
  };
  const Case cases[] = {
      {9, kCommand | kControl, "/usr/bin/ravelstash --toggle",
       R"(<keybind key="W-C-v"><action name="Execute" command="/usr/bin/ravelstash --toggle" /></keybind>)"},
      {96, kOption | kShift, "/usr/bin/ravelstash --toggle",
       R"(<keybind key="S-A-F5"><action name="Execute" command="/usr/bin/ravelstash --toggle" /></keybind>)"},
      // What XML would read as markup stays text.
      {4, kCommand, R"('/opt/a&b "c"/ravelstash' --toggle)",
       R"(<keybind key="C-h"><action name="Execute" command="'/opt/a&amp;b &quot;c&quot;/ravelstash' --toggle" /></keybind>)"},
      {122, kCommand, "ravelstash --toggle", std::nullopt},  // a key the layout cannot name
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WaylandHotkeyService::labwcKeybind(c.keyCode, c.modifiers, kNames, c.command), c.line)
        << c.keyCode;
  }
}

TEST(WaylandHotkeyServiceTest, OnLabwcTheLineToAddIsShownAndLoggedOnceEach) {
  FakeLog log;
  WaylandHotkeyService labwc(kNames, "/usr/bin/ravelstash --toggle");
  EXPECT_NE(labwc.note().find("~/.config/labwc/rc.xml"), std::string::npos);
  EXPECT_EQ(
      labwc.instructions(4, kCommand),
      R"(<keybind key="C-h"><action name="Execute" command="/usr/bin/ravelstash --toggle" /></keybind>)");
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(std::get<std::int32_t>(labwc.registerHotkey(9, kCommand, {})),
              WaylandHotkeyService::kStatusUnsupported);
  }
  EXPECT_EQ(std::get<std::int32_t>(labwc.registerHotkey(4, kCommand, {})),
            WaylandHotkeyService::kStatusUnsupported);
  const auto mentions = [&](const std::string& key) {
    return std::count_if(log.lines().begin(), log.lines().end(), [&](const auto& line) {
      return line.message.find("<keybind key=\"" + key + "\"") != std::string::npos;
    });
  };
  EXPECT_EQ(mentions("C-v"), 1);
  EXPECT_EQ(mentions("C-h"), 1);

  // Elsewhere: nothing to add to a file, one line in the log.
  WaylandHotkeyService other;
  EXPECT_EQ(other.instructions(9, kCommand), "");
  other.registerHotkey(9, kCommand, {});
  other.registerHotkey(4, kCommand, {});
  EXPECT_EQ(std::count_if(log.lines().begin(), log.lines().end(),
                          [](const auto& line) {
                            return line.message.find("bind the command 'ravelstash --toggle'") !=
                                   std::string::npos;
                          }),
            1);
}

}  // namespace
}  // namespace ravelstash
