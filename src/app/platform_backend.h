// PlatformBackend: the services of one windowing system, X11 or Wayland, as the rest of the
// program gets them.
#pragma once

#include <cstdint>
#include <functional>

namespace ravelstash {

class HotkeyService;
class InputSynthesizer;
class KeyboardLayout;
class Pasteboard;
class Workspace;

struct BackendServices {
  Pasteboard& pasteboard;
  KeyboardLayout& layout;
  HotkeyService& hotkeys;
  InputSynthesizer& input;
  Workspace& workspace;
  bool compositing;                                       // the panel's corners can be see-through
  std::function<void(std::uint64_t)> floatOnAllDesktops;  // empty where windows cannot ask
};

// Made once the QApplication exists, on a connection the entry point opened before it, and
// destroyed before the QApplication: it watches its descriptors on Qt's event loop.
class PlatformBackend {
 public:
  virtual ~PlatformBackend() = default;
  virtual BackendServices services() = 0;
};

}  // namespace ravelstash
