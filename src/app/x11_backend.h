// X11Backend: the clipboard, the shortcut and the windows of an X display (XWayland included).
#pragma once

#include <memory>

#include "app/platform_backend.h"

namespace ravelstash {

class QtFdWatcher;
class X11Connection;
class X11HotkeyService;
class X11InputSynthesizer;
class X11KeyboardLayout;
class X11Pasteboard;
class X11Workspace;

class X11Backend : public PlatformBackend {
 public:
  // On the keyboard's connection, which must outlive it; the clipboard gets a connection of its
  // own. Null, said on stderr and in the log, when the X server lacks what the program needs.
  static std::unique_ptr<X11Backend> start(X11Connection& keyboard);
  ~X11Backend() override;

  BackendServices services() override;

 private:
  X11Backend(X11Connection& keyboard, std::unique_ptr<X11Pasteboard> pasteboard);

  X11Connection& keyboard_;
  std::unique_ptr<X11Pasteboard> pasteboard_;
  std::unique_ptr<X11HotkeyService> hotkeys_;
  std::unique_ptr<X11KeyboardLayout> layout_;
  std::unique_ptr<X11InputSynthesizer> input_;
  std::unique_ptr<X11Workspace> workspace_;
  std::unique_ptr<QtFdWatcher> pasteboardEvents_;
  std::unique_ptr<QtFdWatcher> captures_;
  std::unique_ptr<QtFdWatcher> selectionCaptures_;
  std::unique_ptr<QtFdWatcher> keyboardEvents_;
};

}  // namespace ravelstash
