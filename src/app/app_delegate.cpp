#include "app/app_delegate.h"

#include "capture/clipboard_monitor.h"
#include "capture/history_store.h"
#include "paste/paste_service.h"
#include "platform/log.h"
#include "settings/settings.h"
#include "shortcut/hotkey_manager.h"

namespace ravelstash {
namespace {

constexpr Logger kLog("app");

}  // namespace

AppDelegate::AppDelegate(const PlatformServices& platform) : platform_(platform) {}

// The shortcut goes first: nothing may call into objects already gone.
AppDelegate::~AppDelegate() { hotkeyManager_.reset(); }

void AppDelegate::applicationDidFinishLaunching() {
  settings_ = &Settings::shared();
  store_ = std::make_unique<HistoryStore>(*settings_);
  monitor_ = std::make_unique<ClipboardMonitor>(platform_.pasteboard, *store_, *settings_,
                                                platform_.queue, platform_.decoders);
  pasteService_ = std::make_unique<PasteService>(
      *monitor_, *store_, *settings_,
      PasteServices{platform_.input, platform_.workspace, platform_.layout, platform_.queue});
  hotkeyManager_ = std::make_unique<HotkeyManager>(*settings_, platform_.hotkeys, platform_.queue);
  // The manager lives no longer than this delegate, so the callback never outlives it.
  hotkeyManager_->onHotkey = [this] { onShortcut(); };
  monitor_->start();
}

void AppDelegate::onShortcut() {
  kLog.info("Shortcut pressed; " + std::to_string(store_->items.get().size()) +
            " entries in the history");
}

}  // namespace ravelstash
