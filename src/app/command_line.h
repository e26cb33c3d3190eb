// The program's command line: one option at most, read before any display is opened.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace ravelstash {

enum class Command { run, togglePanel, openSettings, quit, help, version };

struct CommandLineError {
  std::string message;  // one line, without the program's name
};

// `arguments` without the program's name.
std::variant<Command, CommandLineError> parseCommandLine(std::span<const char* const> arguments);

std::string_view usageText();
std::string_view versionText();

}  // namespace ravelstash
