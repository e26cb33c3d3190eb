// WaylandBackend: the clipboard of a Wayland seat through data-control (or, in GNOME's session,
// through Ravelstash's GNOME Shell extension), and the shortcut, the keyboard and the other
// windows as far as the compositor lets a client reach them.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "app/platform_backend.h"

namespace ravelstash {

class GnomeInput;
class KWinPanelPlacement;
class GnomeScreens;
class HotkeyService;
class InputSynthesizer;
class Pasteboard;
class QtFdWatcher;
class ShellExtensionClient;
class WaylandConnection;
class WaylandKeyboardLayout;
class Workspace;

class WaylandBackend : public PlatformBackend {
 public:
  // On the program's own connection, which must outlive it, once the QApplication exists (the
  // portal's shortcut lives on Qt's session bus). `lost` is called once when the compositor
  // goes. Null, said on stderr and in the log, without data-control.
  static std::unique_ptr<WaylandBackend> start(WaylandConnection& connection,
                                               std::function<void()> lost);
  // In GNOME's session: the same, the clipboard through the extension and, for writing,
  // Xwayland. Null, with one sentence on stderr and in the log, when the extension does not
  // serve this program.
  static std::unique_ptr<WaylandBackend> startGnome(WaylandConnection& connection,
                                                    std::function<void()> lost);
  ~WaylandBackend() override;

  BackendServices services() override;

 private:
  WaylandBackend(WaylandConnection& connection, std::unique_ptr<Pasteboard> pasteboard,
                 std::function<void()> lost);

  WaylandConnection& connection_;
  std::unique_ptr<Pasteboard> pasteboard_;
  std::unique_ptr<WaylandKeyboardLayout> layout_;
  std::unique_ptr<HotkeyService> hotkeys_;
  // Typing and the other windows: the compositor's protocols, or in GNOME the extension.
  std::unique_ptr<InputSynthesizer> input_;
  std::unique_ptr<Workspace> workspace_;
  std::unique_ptr<GnomeInput> gnomeInput_;
  std::unique_ptr<GnomeScreens> gnomeScreens_;
  ShellExtensionClient* extension_ = nullptr;  // the pasteboard's, in GNOME
  std::unique_ptr<KWinPanelPlacement> kwinPlacement_;  // on KDE Plasma
  // The descriptors of the connection and the pasteboard, watched on Qt's event loop.
  std::vector<std::unique_ptr<QtFdWatcher>> watchers_;
};

}  // namespace ravelstash
