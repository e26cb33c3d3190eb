#include "app/command_line.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace ravelstash {
namespace {

constexpr std::array<std::pair<std::string_view, Command>, 6> kOptions{{
    {"--toggle", Command::togglePanel},
    {"--settings", Command::openSettings},
    {"--quit", Command::quit},
    {"--help", Command::help},
    {"-h", Command::help},
    {"--version", Command::version},
}};

}  // namespace

std::variant<Command, CommandLineError> parseCommandLine(std::span<const char* const> arguments) {
  std::optional<Command> chosen;
  for (const char* argument : arguments) {
    const std::string_view text = argument != nullptr ? argument : "";
    const auto known =
        std::ranges::find(kOptions, text, &std::pair<std::string_view, Command>::first);
    if (known == kOptions.end()) {
      if (text.starts_with('-'))
        return CommandLineError{"unknown option '" + std::string(text) + "'"};
      return CommandLineError{"unexpected argument '" + std::string(text) + "'"};
    }
    if (chosen) return CommandLineError{"only one option at a time"};
    chosen = known->second;
  }
  return chosen.value_or(Command::run);
}

std::string_view usageText() {
  return "Usage: ravelstash [OPTION]\n"
         "Keep a history of the clipboard; Ctrl+Super+V shows it.\n"
         "With Ravelstash already running on this display, OPTION is a request to it.\n"
         "\n"
         "  --toggle     show or hide the history panel (starting Ravelstash if needed)\n"
         "  --settings   open the settings window\n"
         "  --quit       end the running Ravelstash\n"
         "  -h, --help   show this help and exit\n"
         "  --version    show the version and exit\n";
}

std::string_view versionText() { return "ravelstash " RS_VERSION "\n"; }

}  // namespace ravelstash
