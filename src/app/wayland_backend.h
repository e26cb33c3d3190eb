// WaylandBackend: the clipboard of a Wayland seat through data-control, and the shortcut, the
// keyboard and the other windows as far as the compositor lets a client reach them.
#pragma once

#include <functional>
#include <memory>

#include "app/platform_backend.h"

namespace ravelstash {

class HotkeyService;
class QtFdWatcher;
class WaylandConnection;
class WaylandInputSynthesizer;
class WaylandKeyboardLayout;
class WaylandPasteboard;
class WaylandWorkspace;

class WaylandBackend : public PlatformBackend {
 public:
  // On the program's own connection, which must outlive it, once the QApplication exists (the
  // portal's shortcut lives on Qt's session bus). `lost` is called once when the compositor
  // goes. Null, said on stderr and in the log, without data-control.
  static std::unique_ptr<WaylandBackend> start(WaylandConnection& connection,
                                               std::function<void()> lost);
  ~WaylandBackend() override;

  BackendServices services() override;

 private:
  WaylandBackend(WaylandConnection& connection, std::unique_ptr<WaylandPasteboard> pasteboard);

  WaylandConnection& connection_;
  std::unique_ptr<WaylandPasteboard> pasteboard_;
  std::unique_ptr<WaylandKeyboardLayout> layout_;
  std::unique_ptr<HotkeyService> hotkeys_;
  std::unique_ptr<WaylandInputSynthesizer> input_;
  std::unique_ptr<WaylandWorkspace> workspace_;
  std::unique_ptr<QtFdWatcher> events_;
  std::unique_ptr<QtFdWatcher> captures_;
};

}  // namespace ravelstash
