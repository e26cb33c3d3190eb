// The program's command line: one command at most and the backend, read before any display is
// opened.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "app/backend_choice.h"

namespace ravelstash {

enum class Command { run, togglePanel, openSettings, quit, help, version };

struct CommandLine {
  Command command = Command::run;
  // From --backend; absent leaves it to the settings file.
  std::optional<BackendPreference> backend;
};

struct CommandLineError {
  std::string message;  // one line, without the program's name
};

// `arguments` without the program's name.
std::variant<CommandLine, CommandLineError> parseCommandLine(
    std::span<const char* const> arguments);

// The usage in the user's language.
std::string usageText();
std::string_view versionText();

}  // namespace ravelstash
