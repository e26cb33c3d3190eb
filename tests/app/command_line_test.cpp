#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ravelstash {
namespace {

std::variant<Command, CommandLineError> parse(const std::vector<const char*>& arguments) {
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
    SCOPED_TRACE(arguments.empty() ? "(none)" : arguments[0]);
    const auto parsed = parse(arguments);
    ASSERT_TRUE(std::holds_alternative<Command>(parsed));
    EXPECT_EQ(std::get<Command>(parsed), command);
  }
}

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
  };
  for (const auto& [arguments, message] : cases) {
    SCOPED_TRACE(message);
    const auto parsed = parse(arguments);
    ASSERT_TRUE(std::holds_alternative<CommandLineError>(parsed));
    EXPECT_EQ(std::get<CommandLineError>(parsed).message, message);
  }
}

TEST(CommandLine, UsageListsEveryOptionAndVersionIsTheProjects) {
  const std::string usage(usageText());
  EXPECT_TRUE(usage.starts_with("Usage: ravelstash [OPTION]\n"));
  for (const char* option : {"--toggle", "--settings", "--quit", "--help", "--version"})
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  EXPECT_EQ(versionText(), "ravelstash " RS_VERSION "\n");
}

}  // namespace
}  // namespace ravelstash
