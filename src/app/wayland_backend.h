// WaylandBackend: the clipboard of a Wayland seat through data-control, and what a Wayland
// client can do about the keyboard and the other windows.
#pragma once

#include <functional>
#include <memory>

#include "app/platform_backend.h"

namespace ravelstash {

class QtFdWatcher;
class WaylandConnection;
class WaylandHotkeyService;
class WaylandInputSynthesizer;
class WaylandKeyboardLayout;
class WaylandPasteboard;
class WaylandWorkspace;

class WaylandBackend : public PlatformBackend {
 public:
  // On the program's own connection, which must outlive it. `lost` is called once when the
  // compositor goes. Null, said on stderr and in the log, without data-control.
  static std::unique_ptr<WaylandBackend> start(WaylandConnection& connection,
                                               std::function<void()> lost);
  ~WaylandBackend() override;

  BackendServices services() override;

 private:
  WaylandBackend(WaylandConnection& connection, std::unique_ptr<WaylandPasteboard> pasteboard);

  WaylandConnection& connection_;
  std::unique_ptr<WaylandPasteboard> pasteboard_;
  std::unique_ptr<WaylandHotkeyService> hotkeys_;
  std::unique_ptr<WaylandKeyboardLayout> layout_;
  std::unique_ptr<WaylandInputSynthesizer> input_;
  std::unique_ptr<WaylandWorkspace> workspace_;
  std::unique_ptr<QtFdWatcher> events_;
  std::unique_ptr<QtFdWatcher> captures_;
};

}  // namespace ravelstash
