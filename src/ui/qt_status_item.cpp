#include "ui/qt_status_item.h"

#include <QAction>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QSystemTrayIcon>

#include "platform/log.h"

namespace ravelstash {
namespace {

constexpr Logger kLog("menu");

// The installed symbolic icon, which the desktop's theme may recolour to suit its panel; the
// built-in one when the program runs uninstalled.
QIcon trayIcon() {
  return QIcon::fromTheme("io.github.ravelstash.ravelstash-symbolic",
                          QIcon(":/ravelstash/ravelstash.svg"));
}

}  // namespace

QtStatusItem::QtStatusItem(StatusItemController& controller)
    : controller_(controller),
      menu_(std::make_unique<QMenu>()),
      icon_(std::make_unique<QSystemTrayIcon>(trayIcon())) {
  QObject::connect(menu_.get(), &QMenu::aboutToShow, [this] { controller_.menuNeedsUpdate(); });
  controller_.entries.publisher()
      .sink([this](const std::vector<StatusMenuEntry>& entries) { rebuild(entries); })
      .store(cancellables_);
  icon_->setToolTip("Ravelstash");
  icon_->setContextMenu(menu_.get());
  // A left click opens the history, as the menu's first entry does.
  QObject::connect(icon_.get(), &QSystemTrayIcon::activated,
                   [this](QSystemTrayIcon::ActivationReason reason) {
                     if (reason == QSystemTrayIcon::Trigger) {
                       controller_.perform(StatusMenuAction::showHistory);
                     }
                   });
  trayAvailable_ = QSystemTrayIcon::isSystemTrayAvailable();
  if (!trayAvailable_) {
    kLog.info("This desktop shows no system tray; Ravelstash runs without its status icon");
  }
  // Shown even without a tray: Qt puts it in one that appears later.
  icon_->show();
}

QtStatusItem::~QtStatusItem() {
  cancellables_.clear();
  icon_->setContextMenu(nullptr);
}

void QtStatusItem::rebuild(const std::vector<StatusMenuEntry>& entries) {
  menu_->clear();
  for (const auto& entry : entries) {
    if (entry.isSeparator) {
      menu_->addSeparator();
      continue;
    }
    QAction* action = menu_->addAction(QString::fromStdString(entry.title));
    action->setEnabled(entry.enabled);
    if (!entry.keyEquivalent.empty()) {
      action->setShortcut(QKeySequence(QString::fromStdString(entry.keyEquivalent)));
    }
    if (entry.action) {
      const StatusMenuAction chosen = *entry.action;
      // Queued: the menu closes before the action runs (quitting or opening windows).
      QObject::connect(
          action, &QAction::triggered, menu_.get(), [this, chosen] { controller_.perform(chosen); },
          Qt::QueuedConnection);
    }
  }
}

}  // namespace ravelstash
