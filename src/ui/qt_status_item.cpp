#include "ui/qt_status_item.h"

#include <QAction>
#include <QIcon>
#include <QIconEngine>
#include <QImage>
#include <QImageReader>
#include <QKeySequence>
#include <QMenu>
#include <QPixmap>
#include <QStandardPaths>
#include <QSystemTrayIcon>

#include "platform/log.h"

namespace ravelstash {
namespace {

constexpr Logger kLog("menu");

constexpr const char* kSymbolicName = "io.github.ravelstash.ravelstash-symbolic";
constexpr int kTraySizes[] = {16, 22, 24, 32, 48, 64};

// Built-in pixmaps under a theme name, which a tray host that draws the icon itself (a
// StatusNotifier host) looks up in its theme and may recolour to suit its panel.
class NamedIconEngine : public QIconEngine {
 public:
  NamedIconEngine(QIcon pixmaps, QString name)
      : pixmaps_(std::move(pixmaps)), name_(std::move(name)) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    pixmaps_.paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return pixmaps_.pixmap(size, mode, state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                       qreal scale) override {
    return pixmaps_.pixmap(size, scale, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return pixmaps_.actualSize(size, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return pixmaps_.availableSizes(mode, state);
  }
  QString iconName() override { return name_; }
  bool isNull() override { return pixmaps_.isNull(); }
  QIconEngine* clone() const override { return new NamedIconEngine(pixmaps_, name_); }

 private:
  QIcon pixmaps_;
  QString name_;
};

}  // namespace

QIcon QtStatusItem::trayIcon() {
  // Installed, the symbolic icon under its theme name; uninstalled, the built-in one, which
  // reads on light and dark panels alike and has no name a theme would know.
  const bool installed = !QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                                 QStringLiteral("icons/hicolor/symbolic/apps/") +
                                                     kSymbolicName + QStringLiteral(".svg"))
                              .isEmpty();
  const QString kind = installed ? QStringLiteral("symbolic") : QStringLiteral("ravelstash");
  QIcon pixmaps;
  for (const int size : kTraySizes) {
    // Read as PNG, said so: asked to recognise the file, Qt loads every image plugin first.
    QImageReader reader(QStringLiteral(":/ravelstash/tray/%1-%2.png").arg(kind).arg(size), "png");
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    if (!image.isNull()) pixmaps.addPixmap(QPixmap::fromImage(image));
  }
  return QIcon(new NamedIconEngine(pixmaps, installed ? QString(kSymbolicName) : QString()));
}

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
