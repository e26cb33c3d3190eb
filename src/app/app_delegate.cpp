/*
 * Builds the program's long-lived objects from the platform services handed in, and wires them to
 * one another by reference and by callback. Construction only stores the services; the launch
 * method makes the objects, each after those its constructor refers to, and then starts the
 * monitors. The requests to open the settings or toggle the panel go straight to the controllers,
 * so they may come only after launch.
 */
#include "app/app_delegate.h"

#include "capture/clipboard_monitor.h"
#include "capture/history_store.h"
#include "capture/pin_keeper.h"
#include "capture/selection_monitor.h"
#include "menu/status_item_controller.h"
#include "panel/history_panel_controller.h"
#include "paste/paste_service.h"
#include "platform/hotkey_service.h"
#include "platform/input_synthesizer.h"
#include "platform/pasteboard.h"
#include "preferences/preferences_window_controller.h"
#include "settings/settings.h"
#include "shortcut/hotkey_manager.h"
#include "ui/qt_panel_window.h"
#include "ui/qt_preferences_window.h"
#include "ui/qt_status_item.h"

namespace ravelstash {

AppDelegate::AppDelegate(PlatformServices platform) : platform_(std::move(platform)) {}

// In reverse order of making: nothing may call into objects already gone.
AppDelegate::~AppDelegate() {
  // Members not reset here go after this body, in reverse order of their declaration: paste
  // service, selection monitor, clipboard monitor, pin keeper, store. Reordering them in the
  // header changes that sequence.
  statusMenu_.reset();
  statusItem_.reset();
  hotkeyManager_.reset();
  statusItemController_.reset();
  preferencesController_.reset();
  panelController_.reset();
}

void AppDelegate::applicationDidFinishLaunching() {
  // Shared and not owned, so the destructor leaves it alone.
  settings_ = &Settings::shared();
  store_ = std::make_unique<HistoryStore>(*settings_);
  pinKeeper_ = std::make_unique<PinKeeper>(*store_, *settings_, platform_.pinnedEntries,
                                           platform_.queue, platform_.storage, platform_.decoders);
  monitor_ =
      std::make_unique<ClipboardMonitor>(platform_.pasteboard, *store_, *settings_, platform_.queue,
                                         platform_.decoders, platform_.decoding);
  // Without a primary selection the pointer stays null, which the preferences services and the
  // start below both test.
  if (PrimarySelection* selection = platform_.pasteboard.primarySelection()) {
    selectionMonitor_ = std::make_unique<SelectionMonitor>(*selection, *monitor_, *store_,
                                                           *settings_, platform_.queue);
  }
  pasteService_ = std::make_unique<PasteService>(
      *monitor_, *store_, *settings_,
      PasteServices{platform_.input, platform_.workspace, platform_.layout, platform_.queue});

  panelController_ = std::make_unique<HistoryPanelController>(
      *store_, *settings_, *pasteService_, *monitor_,
      PanelServices{[this](const PanelContent& content, PanelWindowDelegate& delegate) {
                      // Reads platform_ through this whenever a window is made, so the delegate
                      // must outlive the panel controller.
                      return std::make_unique<QtPanelWindow>(
                          content, delegate, platform_.compositing, platform_.floatOnAllDesktops,
                          platform_.placeWindow);
                    },
                    platform_.screens, platform_.workspace, platform_.input, platform_.keyEvents,
                    platform_.queue});
  // Whether there is a selection monitor is read here, once, so that monitor must be made earlier.
  // The last callback instead looks up hotkeyManager_ when it runs: the manager is made further
  // down, and a call before then would go through a null pointer.
  preferencesController_ = std::make_unique<PreferencesWindowController>(
      *settings_, *pasteService_,
      PreferencesWindowServices{
          [](const std::string& title, PreferencesWindowDelegate& delegate) {
            return std::make_shared<QtPreferencesWindow>(title, delegate);
          },
          platform_.keyEvents, platform_.workspace,
          PreferencesServices{platform_.loginItems, platform_.input, platform_.layout,
                              platform_.queue, KeyDisplay::kPlatformGlyphs,
                              platform_.hotkeys.note(), platform_.input.unavailableNote(),
                              platform_.input.accessNote(), selectionMonitor_ != nullptr,
                              [this] { hotkeyManager_->configure(); }}});
  statusItemController_ = std::make_unique<StatusItemController>(
      *panelController_, *preferencesController_, *store_, *settings_,
      StatusMenuServices{platform_.layout, platform_.terminate});
  // The choice depends on whether a factory was given, not on what it returns: a null result does
  // not bring back the tray icon.
  if (platform_.statusMenu) {
    statusMenu_ = platform_.statusMenu(*statusItemController_);
  } else {
    statusItem_ = std::make_unique<QtStatusItem>(*statusItemController_);
  }
  hotkeyManager_ = std::make_unique<HotkeyManager>(*settings_, platform_.hotkeys, platform_.queue);
  // The manager lives no longer than this delegate, so the callback never outlives it.
  hotkeyManager_->onHotkey = [this] { panelController_->toggle(); };
  // Started only once every object is made and the hotkey callback is set; the selection monitor
  // follows the clipboard monitor it refers to.
  monitor_->start();
  if (selectionMonitor_) selectionMonitor_->start();
}

void AppDelegate::openSettings() { preferencesController_->show(); }

void AppDelegate::togglePanel() { panelController_->toggle(); }

}  // namespace ravelstash
