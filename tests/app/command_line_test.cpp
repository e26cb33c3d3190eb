/*
 * Checks how command-line arguments become either a command with an optional backend choice or an
 * error message, and what the usage and version texts say. Three tests walk tables of argument
 * lists through one parse helper, then look at which alternative of the returned variant came
 * back. The last test reads the two fixed texts directly.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ravelstash {
namespace {

// The list holds only what follows the program's name: an empty one is a plain start and parses to
// Command::run.
std::variant<CommandLine, CommandLineError> parse(const std::vector<const char*>& arguments) {
  return parseCommandLine(arguments);
}

TEST(CommandLine, EachOptionIsItsCommand) {
  const struct {
    std::vector<const char*> arguments;
    Command command;
  } cases[] = {
      {{}, Command::run},
      {{"--toggle"}, Command::togglePanel},
      {{"--settings"}, Command::openSettings},
      {{"--quit"}, Command::quit},
      {{"--help"}, Command::help},
      {{"-h"}, Command::help},
      {{"--version"}, Command::version},
  };
  for (const auto& [arguments, command] : cases) {
    // The first case has no arguments, so arguments[0] may be read only after the empty check.
    SCOPED_TRACE(arguments.empty() ? "(none)" : arguments[0]);
    const auto parsed = parse(arguments);
    // ASSERT, not EXPECT: std::get on the other alternative would throw, so the test stops here
    // with the case's trace.
    ASSERT_TRUE(std::holds_alternative<CommandLine>(parsed));
    EXPECT_EQ(std::get<CommandLine>(parsed).command, command);
    // Without --backend the field stays empty, which is distinct from "--backend auto", parsed as
    // BackendPreference::automatic.
    EXPECT_EQ(std::get<CommandLine>(parsed).backend, std::nullopt);
  }
}

TEST(CommandLine, BackendGoesWithAnyCommandInEitherSpelling) {
  const struct {
    std::vector<const char*> arguments;
    Command command;
    BackendPreference backend;
  } cases[] = {
      {{"--backend", "wayland"}, Command::run, BackendPreference::wayland},
      {{"--backend=x11"}, Command::run, BackendPreference::x11},
      {{"--backend", "auto"}, Command::run, BackendPreference::automatic},
      {{"--toggle", "--backend", "x11"}, Command::togglePanel, BackendPreference::x11},
      {{"--backend", "wayland", "--settings"}, Command::openSettings, BackendPreference::wayland},
      {{"--backend=wayland", "--quit"}, Command::quit, BackendPreference::wayland},
  };
  for (const auto& [arguments, command, backend] : cases) {
    // The std::string in the middle makes + join text, as two char pointers cannot be added.
    // {"--backend", "wayland", "--settings"} is traced as "--backend wayland".
    SCOPED_TRACE(arguments[0] + std::string(" ") + (arguments.size() > 1 ? arguments[1] : ""));
    const auto parsed = parse(arguments);
    ASSERT_TRUE(std::holds_alternative<CommandLine>(parsed));
    EXPECT_EQ(std::get<CommandLine>(parsed).command, command);
    EXPECT_EQ(std::get<CommandLine>(parsed).backend, backend);
  }
}

// The word after --backend is taken as its value even if it looks like an option, so {"--backend",
// "--toggle"} reports an unknown backend '--toggle'. Repeating a command counts as two, as in
// {"--help", "--help"}.
TEST(CommandLine, AnythingElseIsAnErrorNamingIt) {
  const struct {
    std::vector<const char*> arguments;
    std::string message;
  } cases[] = {
      {{"--frobnicate"}, "unknown option '--frobnicate'"},
      {{"--toggle=yes"}, "unknown option '--toggle=yes'"},
      {{"-"}, "unknown option '-'"},
      {{"--"}, "unknown option '--'"},
      {{"toggle"}, "unexpected argument 'toggle'"},
      {{"--quit", "now"}, "unexpected argument 'now'"},
      {{""}, "unexpected argument ''"},
      {{"--toggle", "--quit"}, "only one option at a time"},
      {{"--help", "--help"}, "only one option at a time"},
      {{"--backend"}, "option '--backend' needs a value: wayland or x11"},
      {{"--toggle", "--backend"}, "option '--backend' needs a value: wayland or x11"},
      {{"--backend", "xorg"}, "unknown backend 'xorg': wayland, x11 or auto"},
      {{"--backend="}, "unknown backend '': wayland, x11 or auto"},
      {{"--backend", "--toggle"}, "unknown backend '--toggle': wayland, x11 or auto"},
      {{"--backend", "x11", "--backend=x11"}, "option '--backend' given twice"},
      {{"--backend", "x11", "--toggle", "--quit"}, "only one option at a time"},
  };
  for (const auto& [arguments, message] : cases) {
    SCOPED_TRACE(message);
    const auto parsed = parse(arguments);
    ASSERT_TRUE(std::holds_alternative<CommandLineError>(parsed));
    // The whole message is compared, so rewording an error means changing its row here too.
    EXPECT_EQ(std::get<CommandLineError>(parsed).message, message);
  }
}

TEST(CommandLine, UsageListsEveryOptionAndVersionIsTheProjects) {
  const std::string usage(usageText());
  EXPECT_TRUE(usage.starts_with("Usage: ravelstash [--backend wayland|x11] [OPTION]\n"));
  for (const char* option :
       {"--toggle", "--settings", "--quit", "--help", "--version", "--backend"})
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  // RS_VERSION must be a string literal macro, since it is joined to its neighbours at compile
  // time.
  EXPECT_EQ(versionText(), "ravelstash " RS_VERSION "\n");
}

}  // namespace
}  // namespace ravelstash
