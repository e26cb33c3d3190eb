/*
 * Turns the program's arguments into at most one command and an optional backend preference, or
 * into a translated message about the first problem found. Arguments are read from left to right:
 * --backend and its value are handled first, and the rest must match the option table exactly. The
 * help and version texts are here too.
 */
#include "app/command_line.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/translate.h"

namespace ravelstash {
namespace {

// The size must match the number of rows: a spare row would have an empty name and so accept an
// empty argument as a command.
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

// The program's own name must not be among the arguments, or it would be refused as unexpected.
std::variant<CommandLine, CommandLineError> parseCommandLine(
    std::span<const char* const> arguments) {
  CommandLine line;
  bool commandGiven = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    // A null pointer is read as empty text, which ends as an unexpected argument.
    const std::string_view text = arguments[i] != nullptr ? arguments[i] : "";
    // The "=" is part of the test, so "--backendx11" falls through to the unknown options.
    if (text == kBackend || text.starts_with(std::string(kBackend) + "=")) {
      std::string_view value;
      if (text == kBackend) {
        if (i + 1 == arguments.size() || arguments[i + 1] == nullptr)
          return CommandLineError{
              translate("CommandLine", "option '--backend' needs a value: wayland or x11")};
        // Takes the next argument whatever it looks like and steps over it: "--backend --quit"
        // complains of the backend '--quit'.
        value = arguments[++i];
      } else {
        // Skips the name and the "="; "--backend=" leaves an empty value, refused below as
        // unknown.
        value = text.substr(kBackend.size() + 1);
      }
      // An earlier "auto" counts as given too, since the optional then holds a value.
      if (line.backend) {
        return CommandLineError{translate("CommandLine", "option '--backend' given twice")};
      }
      line.backend = parseBackendPreference(value);
      if (!line.backend) {
        return CommandLineError{withArguments(
            translate("CommandLine", "unknown backend '%1': wayland, x11 or auto"), {value})};
      }
      continue;
    }
    const auto known =
        std::ranges::find(kOptions, text, &std::pair<std::string_view, Command>::first);
    if (known == kOptions.end()) {
      if (text.starts_with('-')) {
        return CommandLineError{
            withArguments(translate("CommandLine", "unknown option '%1'"), {text})};
      }
      return CommandLineError{
          withArguments(translate("CommandLine", "unexpected argument '%1'"), {text})};
    }
    // Repeating the same option is refused as well, as in "--help -h"; --backend never gets here,
    // so it combines with any command.
    if (commandGiven) {
      return CommandLineError{translate("CommandLine", "only one option at a time")};
    }
    commandGiven = true;
    line.command = known->second;
  }
  return line;
}

// An option added to kOptions has to be described here by hand.
std::string usageText() {
  //: The options are typed as they are: keep them. Keep the descriptions in their column (13
  //: spaces in) and every line under 80 characters.
  return translate(
      "CommandLine",
      "Usage: ravelstash [--backend wayland|x11] [OPTION]\n"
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
      "               takes Wayland where the session offers it\n");
}

// RS_VERSION must be a string literal, as it is joined to its neighbours when compiled; the view
// then stays valid for the whole run.
std::string_view versionText() { return "ravelstash " RS_VERSION "\n"; }

}  // namespace ravelstash
