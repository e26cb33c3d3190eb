#include "app/command_line.h"

#include <algorithm>
#include <array>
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

constexpr std::string_view kBackend = "--backend";

}  // namespace

std::variant<CommandLine, CommandLineError> parseCommandLine(
    std::span<const char* const> arguments) {
  CommandLine line;
  bool commandGiven = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view text = arguments[i] != nullptr ? arguments[i] : "";
    if (text == kBackend || text.starts_with(std::string(kBackend) + "=")) {
      std::string_view value;
      if (text == kBackend) {
        if (i + 1 == arguments.size() || arguments[i + 1] == nullptr)
          return CommandLineError{"option '--backend' needs a value: wayland or x11"};
        value = arguments[++i];
      } else {
        value = text.substr(kBackend.size() + 1);
      }
      if (line.backend) return CommandLineError{"option '--backend' given twice"};
      line.backend = parseBackendPreference(value);
      if (!line.backend) {
        return CommandLineError{"unknown backend '" + std::string(value) +
                                "': wayland, x11 or auto"};
      }
      continue;
    }
    const auto known =
        std::ranges::find(kOptions, text, &std::pair<std::string_view, Command>::first);
    if (known == kOptions.end()) {
      if (text.starts_with('-'))
        return CommandLineError{"unknown option '" + std::string(text) + "'"};
      return CommandLineError{"unexpected argument '" + std::string(text) + "'"};
    }
    if (commandGiven) return CommandLineError{"only one option at a time"};
    commandGiven = true;
    line.command = known->second;
  }
  return line;
}

std::string_view usageText() {
  return "Usage: ravelstash [--backend wayland|x11] [OPTION]\n"
         "Keep a history of the clipboard; Ctrl+Super+V shows it.\n"
         "With Ravelstash already running on this display, OPTION is a request to it.\n"
         "\n"
         "  --toggle     show or hide the history panel (starting Ravelstash if needed)\n"
         "  --settings   open the settings window\n"
         "  --quit       end the running Ravelstash\n"
         "  -h, --help   show this help and exit\n"
         "  --version    show the version and exit\n"
         "\n"
         "  --backend wayland|x11|auto\n"
         "               watch the clipboard through Wayland's data-control protocol or\n"
         "               through the X server (XWayland under Wayland); auto, the default,\n"
         "               takes Wayland where the session offers it\n";
}

std::string_view versionText() { return "ravelstash " RS_VERSION "\n"; }

}  // namespace ravelstash
