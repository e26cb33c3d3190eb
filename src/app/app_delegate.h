// AppDelegate: the composition root; creates the program's objects in their fixed order and
// keeps them until the program ends.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/content_decoders.h"
#include "platform/geometry.h"

namespace ravelstash {

class BackgroundQueue;
class ClipboardMonitor;
class HistoryPanelController;
class HistoryStore;
class HotkeyManager;
class HotkeyService;
class InputSynthesizer;
class KeyEventMonitor;
class KeyboardLayout;
class LoginItems;
class MainQueue;
class Pasteboard;
class PasteService;
class PinKeeper;
class PinnedEntriesFile;
class PreferencesWindowController;
class QtStatusItem;
class Screens;
class SelectionMonitor;
class Settings;
class StatusItemController;
class Workspace;

// The platform's facilities, made and owned by the entry point.
struct PlatformServices {
  Pasteboard& pasteboard;
  MainQueue& queue;
  ContentDecoders decoders;
  BackgroundQueue& decoding;  // where images are decoded
  // The file that keeps the pinned entries, and where it is read and written.
  PinnedEntriesFile& pinnedEntries;
  BackgroundQueue& storage;
  KeyboardLayout& layout;
  HotkeyService& hotkeys;
  InputSynthesizer& input;
  Workspace& workspace;
  Screens& screens;
  KeyEventMonitor& keyEvents;
  LoginItems& loginItems;
  bool compositing;                                       // the panel's corners can be see-through
  std::function<void(std::uint64_t)> floatOnAllDesktops;  // given the panel's native window
  std::function<void()> terminate;                        // ends the event loop
  // Moves a window where it cannot move itself; empty where it can.
  std::function<void(const std::string&, Rect)> placeWindow = {};
  // The status menu's own place on this desktop; empty: the tray.
  std::function<std::shared_ptr<void>(StatusItemController&)> statusMenu = {};
};

class AppDelegate {
 public:
  explicit AppDelegate(PlatformServices platform);
  ~AppDelegate();
  AppDelegate(const AppDelegate&) = delete;
  AppDelegate& operator=(const AppDelegate&) = delete;

  // Creates everything, in order, and starts the clipboard monitor last.
  void applicationDidFinishLaunching();

  // Requests of later starts of the program.
  void openSettings();
  void togglePanel();  // as the shortcut does

 private:
  PlatformServices platform_;
  Settings* settings_ = nullptr;
  std::unique_ptr<HistoryStore> store_;
  std::unique_ptr<PinKeeper> pinKeeper_;
  std::unique_ptr<ClipboardMonitor> monitor_;
  std::unique_ptr<SelectionMonitor> selectionMonitor_;  // null where there is no selection
  std::unique_ptr<PasteService> pasteService_;
  std::unique_ptr<HistoryPanelController> panelController_;
  std::unique_ptr<PreferencesWindowController> preferencesController_;
  std::unique_ptr<StatusItemController> statusItemController_;
  std::unique_ptr<HotkeyManager> hotkeyManager_;
  std::unique_ptr<QtStatusItem> statusItem_;
  std::shared_ptr<void> statusMenu_;  // the desktop's own, in place of the tray icon
};

}  // namespace ravelstash
