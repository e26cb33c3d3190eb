// QtStatusItem: the tray icon and its menu, drawn from the status menu's model.
#pragma once

#include <memory>
#include <vector>

#include "menu/status_item_controller.h"
#include "settings/observable.h"

#include <QIcon>

class QMenu;
class QSystemTrayIcon;

namespace ravelstash {

class QtStatusItem {
 public:
  explicit QtStatusItem(StatusItemController& controller);
  ~QtStatusItem();
  QtStatusItem(const QtStatusItem&) = delete;
  QtStatusItem& operator=(const QtStatusItem&) = delete;

  // The icon the tray shows: PNGs drawn from the program's SVGs, named for the theme when the
  // symbolic icon is installed.
  static QIcon trayIcon();

  QMenu& menu() { return *menu_; }
  // Whether the desktop had a tray to show the icon in when the item was made.
  bool trayAvailable() const { return trayAvailable_; }

 private:
  void rebuild(const std::vector<StatusMenuEntry>& entries);

  StatusItemController& controller_;
  std::unique_ptr<QMenu> menu_;
  std::unique_ptr<QSystemTrayIcon> icon_;
  bool trayAvailable_ = false;
  Cancellables cancellables_;
};

}  // namespace ravelstash
