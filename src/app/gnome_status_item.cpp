#include "app/gnome_status_item.h"

#include <QTimer>

#include "platform/gnome/shell_extension_client.h"

namespace ravelstash {
namespace {

// The installed symbolic icon; the extension falls back on the theme's paste icon without it.
constexpr const char* kIcon = "io.github.ravelstash.ravelstash-symbolic";

}  // namespace

GnomeStatusItem::GnomeStatusItem(StatusItemController& controller, ShellExtensionClient& client)
    : controller_(controller), client_(client) {
  client_.onStatusMenuItem = [this](std::uint32_t item) { choose(item); };
  // Names the shortcut as the keyboard types it now; changed titles follow into the open menu.
  client_.onStatusMenuOpened = [this] { controller_.menuNeedsUpdate(); };
  controller_.menuNeedsUpdate();
  controller_.entries.publisher()
      .sink([this](const std::vector<StatusMenuEntry>& entries) { show(entries); })
      .store(cancellables_);
}

GnomeStatusItem::~GnomeStatusItem() {
  cancellables_.clear();
  client_.onStatusMenuItem = nullptr;
  client_.onStatusMenuOpened = nullptr;
  client_.setStatusMenu(kIcon, {});
}

void GnomeStatusItem::show(const std::vector<StatusMenuEntry>& entries) {
  shown_ = entries;
  std::vector<ShellExtensionClient::MenuItem> items;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const StatusMenuEntry& entry = entries[i];
    // Key equivalents are the tray menu's: the top bar's menus show none.
    items.push_back({static_cast<std::uint32_t>(i), entry.enabled,
                     entry.isSeparator ? std::string() : entry.title});
  }
  client_.setStatusMenu(kIcon, items);
}

void GnomeStatusItem::choose(std::uint32_t item) {
  if (item >= shown_.size() || !shown_[item].action || !shown_[item].enabled) return;
  const StatusMenuAction action = *shown_[item].action;
  // On a later turn: the chosen action may end this item (quitting) or open windows.
  QTimer::singleShot(0, [this, action] { controller_.perform(action); });
}

}  // namespace ravelstash
