// GnomeStatusItem: the status menu in GNOME Shell's top bar, shown by Ravelstash's GNOME Shell
// extension, since GNOME shows no tray icons of its own.
#pragma once

#include <vector>

#include "menu/status_item_controller.h"
#include "settings/observable.h"

namespace ravelstash {

class ShellExtensionClient;

class GnomeStatusItem {
 public:
  // Both must outlive it; the menu goes from the top bar with it.
  GnomeStatusItem(StatusItemController& controller, ShellExtensionClient& client);
  ~GnomeStatusItem();
  GnomeStatusItem(const GnomeStatusItem&) = delete;
  GnomeStatusItem& operator=(const GnomeStatusItem&) = delete;

 private:
  void show(const std::vector<StatusMenuEntry>& entries);
  void choose(std::uint32_t item);

  StatusItemController& controller_;
  ShellExtensionClient& client_;
  std::vector<StatusMenuEntry> shown_;
  Cancellables cancellables_;
};

}  // namespace ravelstash
