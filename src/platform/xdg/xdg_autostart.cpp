#include "platform/xdg/xdg_autostart.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <utility>

#include "platform/translate.h"
#include "platform/xdg/config_file.h"

namespace ravelstash {
namespace {

namespace fs = std::filesystem;

// A desktop entry is a few hundred bytes; the status check need not read an odd huge file.
constexpr std::size_t kMaxEntryBytes = 64 * 1024;

// The kernel's mark on /proc/self/exe when the binary was replaced (an upgrade) while running:
// the new binary at the same path is the one to start at the next login.
constexpr std::string_view kDeletedSuffix = " (deleted)";

std::string_view trim(std::string_view text) {
  constexpr std::string_view kBlank = " \t\r";
  const auto first = text.find_first_not_of(kBlank);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlank) - first + 1);
}

bool startsAtLogin(std::string_view entry) {
  bool inDesktopEntry = false;
  bool sawDesktopEntry = false;
  bool enabled = true;
  while (!entry.empty()) {
    const auto end = entry.find('\n');
    const std::string_view line = trim(entry.substr(0, end));
    entry.remove_prefix(end == std::string_view::npos ? entry.size() : end + 1);
    if (line.starts_with('[')) {
      inDesktopEntry = line == "[Desktop Entry]";
      sawDesktopEntry = sawDesktopEntry || inDesktopEntry;
      continue;
    }
    const auto equals = line.find('=');
    if (!inDesktopEntry || equals == std::string_view::npos) continue;
    const std::string_view key = trim(line.substr(0, equals));
    const std::string_view value = trim(line.substr(equals + 1));
    if (key == "Hidden" && value == "true") enabled = false;
    if (key == "X-GNOME-Autostart-enabled" && value == "false") enabled = false;
  }
  // Sessions ignore a file without the group, so it starts nothing.
  return sawDesktopEntry && enabled;
}

// A string value as the desktop entry file format writes it.
std::string escaped(std::string_view text) {
  std::string value;
  for (const char c : text) {
    switch (c) {
      case '\\':
        value += "\\\\";
        break;
      case '\n':
        value += "\\n";
        break;
      case '\t':
        value += "\\t";
        break;
      case '\r':
        value += "\\r";
        break;
      default:
        value += c;
    }
  }
  return value;
}

// The Exec value for one program path, by the Desktop Entry rules: an argument holding a
// reserved character is double-quoted, with " ` $ \ escaped inside the quotes; % doubles (it
// starts field codes); then the file format's own string escapes apply on top.
std::string execValue(std::string_view program) {
  constexpr std::string_view kReserved = " \t\n\r\"'\\><~|&;$*?#()`";
  constexpr std::string_view kEscapedInQuotes = "\"`$\\";
  const bool quoted = program.find_first_of(kReserved) != std::string_view::npos;
  std::string argument;
  if (quoted) argument += '"';
  for (const char c : program) {
    if (quoted && kEscapedInQuotes.find(c) != std::string_view::npos) argument += '\\';
    argument += c;
    if (c == '%') argument += '%';
  }
  if (quoted) argument += '"';
  return escaped(argument);
}

// `program` itself when the session's command search finds it under its own name: the first
// directory of `searchPath` holding an executable of that name holds this one. Relative
// directories are skipped, since the session's working directory is not ours.
bool foundByName(const fs::path& program, std::string_view searchPath) {
  const fs::path name = program.filename();
  if (name.empty()) return false;
  while (true) {
    const auto colon = searchPath.find(':');
    const fs::path dir(searchPath.substr(0, colon));
    if (dir.is_absolute()) {
      const fs::path candidate = dir / name;
      std::error_code error;
      if (::access(candidate.c_str(), X_OK) == 0 && !fs::is_directory(candidate, error)) {
        return fs::equivalent(candidate, program, error);
      }
    }
    if (colon == std::string_view::npos) return false;
    searchPath.remove_prefix(colon + 1);
  }
}

}  // namespace

XdgAutostart::XdgAutostart() : XdgAutostart(defaultPath()) {}

XdgAutostart::XdgAutostart(fs::path entryFile) : path_(std::move(entryFile)) {}

XdgAutostart::XdgAutostart(fs::path entryFile, fs::path executable)
    : path_(std::move(entryFile)), executable_(std::move(executable)) {}

XdgAutostart::XdgAutostart(fs::path entryFile, fs::path executable, std::string searchPath)
    : path_(std::move(entryFile)),
      executable_(std::move(executable)),
      searchPath_(std::move(searchPath)) {}

fs::path XdgAutostart::defaultPath() { return configHome() / "autostart" / "ravelstash.desktop"; }

LoginItemStatus XdgAutostart::status() {
  const ConfigFileContents contents = readConfigFile(path_, kMaxEntryBytes);
  return contents.text && startsAtLogin(*contents.text) ? LoginItemStatus::enabled
                                                        : LoginItemStatus::notRegistered;
}

std::optional<std::string> XdgAutostart::registerItem() {
  fs::path program = executable_;
  if (program.empty()) {
    std::error_code error;
    program = fs::read_symlink("/proc/self/exe", error);
    if (error) {
      return withArguments(translate("XdgAutostart", "Could not find the program's own path: %1"),
                           {error.message()});
    }
    std::string text = program.string();
    if (text.ends_with(kDeletedSuffix)) {
      text.resize(text.size() - kDeletedSuffix.size());
      program = text;
    }
  }
  std::string searchPath;
  if (searchPath_) {
    searchPath = *searchPath_;
  } else if (const char* path = std::getenv("PATH")) {
    searchPath = path;
  }
  const fs::path command = foundByName(program, searchPath) ? program.filename() : program;
  // The delay gives the panel's tray time to appear before the program asks for it; KDE has no
  // delay, but its last phase starts programs once the desktop and panel are up.
  const std::string entry =
      "[Desktop Entry]\n"
      "Type=Application\n"
      "Name=Ravelstash\n"
      "Comment=Clipboard history\n"
      "Icon=io.github.ravelstash.ravelstash\n"
      "Exec=" +
      execValue(command.string()) +
      "\n"
      "TryExec=" +
      escaped(command.string()) +
      "\n"
      "Terminal=false\n"
      "X-GNOME-Autostart-enabled=true\n"
      "X-GNOME-Autostart-Delay=3\n"
      "X-KDE-autostart-phase=2\n";
  return replaceConfigFile(path_, entry);
}

std::optional<std::string> XdgAutostart::unregisterItem() {
  // ENOTDIR: a parent is a plain file, so no entry can exist.
  if (::unlink(path_.c_str()) == 0 || errno == ENOENT || errno == ENOTDIR) return std::nullopt;
  const std::string reason = std::generic_category().message(errno);
  return withArguments(translate("XdgAutostart", "Could not remove %1: %2"),
                       {path_.string(), reason});
}

}  // namespace ravelstash
