// XdgAutostart: starting the program at login through an XDG autostart desktop entry.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/login_items.h"

namespace ravelstash {

class XdgAutostart : public LoginItems {
 public:
  // The entry at defaultPath(), starting the running executable.
  XdgAutostart();

  // The entry at `entryFile`, starting the running executable (/proc/self/exe).
  explicit XdgAutostart(std::filesystem::path entryFile);

  // The entry at `entryFile`, starting `executable`.
  XdgAutostart(std::filesystem::path entryFile, std::filesystem::path executable);

  // As above, looking programs up in `searchPath` (PATH's form) instead of $PATH.
  XdgAutostart(std::filesystem::path entryFile, std::filesystem::path executable,
               std::string searchPath);

  // $XDG_CONFIG_HOME/autostart/ravelstash.desktop, or ~/.config/autostart/ravelstash.desktop.
  static std::filesystem::path defaultPath();

  // Enabled when the entry exists and is neither Hidden=true nor disabled for GNOME
  // (X-GNOME-Autostart-enabled=false); otherwise notRegistered.
  LoginItemStatus status() override;

  // Writes the entry at once, replacing whatever was there (a hidden entry too). Exec and TryExec
  // name the program as a command when the search path finds that very program under its name,
  // as for an installed one; otherwise they give its absolute path.
  std::optional<std::string> registerItem() override;

  // Removes the entry; an absent entry is success.
  std::optional<std::string> unregisterItem() override;

 private:
  std::filesystem::path path_;
  std::filesystem::path executable_;       // empty: the running executable
  std::optional<std::string> searchPath_;  // none: $PATH
};

}  // namespace ravelstash
