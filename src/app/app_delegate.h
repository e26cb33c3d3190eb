// AppDelegate: the composition root; creates the program's objects in their fixed order and
// keeps them until the program ends.
#pragma once

#include <memory>

#include "capture/clipboard_item.h"

namespace ravelstash {

class ClipboardMonitor;
class HistoryStore;
class HotkeyManager;
class HotkeyService;
class InputSynthesizer;
class KeyboardLayout;
class MainQueue;
class Pasteboard;
class PasteService;
class Settings;
class Workspace;

// The platform's facilities, made and owned by the entry point.
struct PlatformServices {
  Pasteboard& pasteboard;
  MainQueue& queue;
  ContentDecoders decoders;
  KeyboardLayout& layout;
  HotkeyService& hotkeys;
  InputSynthesizer& input;
  Workspace& workspace;
};

class AppDelegate {
 public:
  explicit AppDelegate(const PlatformServices& platform);
  ~AppDelegate();
  AppDelegate(const AppDelegate&) = delete;
  AppDelegate& operator=(const AppDelegate&) = delete;

  // Creates everything, in order, and starts the clipboard monitor last.
  void applicationDidFinishLaunching();

  // Toggles the history panel; until the panel exists, reports the press in the log.
  void onShortcut();

  HistoryStore* store() const { return store_.get(); }

 private:
  PlatformServices platform_;
  Settings* settings_ = nullptr;
  std::unique_ptr<HistoryStore> store_;
  std::unique_ptr<ClipboardMonitor> monitor_;
  std::unique_ptr<PasteService> pasteService_;
  std::unique_ptr<HotkeyManager> hotkeyManager_;
};

}  // namespace ravelstash
