// PlatformBackend: the services of one windowing system, X11 or Wayland, as the rest of the
// program gets them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/geometry.h"

namespace ravelstash {

class HotkeyService;
class InputSynthesizer;
class KeyboardLayout;
class Pasteboard;
class Screens;
class StatusItemController;
class Workspace;

struct BackendServices {
  Pasteboard& pasteboard;
  KeyboardLayout& layout;
  HotkeyService& hotkeys;
  InputSynthesizer& input;
  Workspace& workspace;
  bool compositing;                                       // the panel's corners can be see-through
  std::function<void(std::uint64_t)> floatOnAllDesktops;  // empty where windows cannot ask
  // Where the toolkit sees neither the screens nor the pointer, the backend's view; null: Qt's.
  Screens* screens = nullptr;
  // Where a window cannot place itself: moves this program's window `title` to `frame`, as the
  // screens count. Empty: the toolkit moves it.
  std::function<void(const std::string&, Rect)> placeWindow = {};
  // Where the desktop shows no tray but has a place of its own for the status menu: shows the
  // controller's menu there for as long as the result lives. Empty: the tray.
  std::function<std::shared_ptr<void>(StatusItemController&)> statusMenu = {};
};

// Made once the QApplication exists, on a connection the entry point opened before it, and
// destroyed before the QApplication: it watches its descriptors on Qt's event loop.
class PlatformBackend {
 public:
  virtual ~PlatformBackend() = default;
  virtual BackendServices services() = 0;
};

}  // namespace ravelstash
