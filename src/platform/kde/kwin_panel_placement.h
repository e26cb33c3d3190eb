// KWinPanelPlacement: on KDE Plasma's Wayland session, where a client cannot place its windows,
// a KWin script, loaded over the session bus while the program runs, puts the panel next to the
// pointer as on X11, whole on the pointer's screen, and gives it the keyboard.
#pragma once

#include <QDBusConnection>
#include <QString>
#include <memory>
#include <string>

namespace ravelstash {

class KWinPanelPlacement {
 public:
  // Loads and runs the script for this process's window of app id `appId`, its corner `gap`
  // pixels from the pointer. Null, with the reason in the log, where KWin does not answer or takes
  // no script.
  static std::unique_ptr<KWinPanelPlacement> load(const QDBusConnection& bus,
                                                  const std::string& appId, int gap);
  // Unloads the script.
  ~KWinPanelPlacement();
  KWinPanelPlacement(const KWinPanelPlacement&) = delete;
  KWinPanelPlacement& operator=(const KWinPanelPlacement&) = delete;

  // The script's text, for the window of app id `appId` of process `pid`.
  static QString script(const std::string& appId, long pid, int gap);

 private:
  KWinPanelPlacement(const QDBusConnection& bus, QString pluginName, std::string file);

  QDBusConnection bus_;
  QString pluginName_;
  std::string file_;
};

}  // namespace ravelstash
