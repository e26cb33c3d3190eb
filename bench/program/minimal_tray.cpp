// rs_minimal_tray: the smallest Qt Widgets program with a tray icon and its menu, the yardstick
// for the program's start-up time and idle memory. Prints one line once its event loop runs.
#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv) {
  // As the program does, so that both run on X11 under the same conditions.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication application(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);

  QPixmap pixmap(22, 22);
  pixmap.fill(Qt::darkCyan);
  QMenu menu;
  QObject::connect(menu.addAction("Quit"), &QAction::triggered, &application, &QApplication::quit);
  QSystemTrayIcon tray{QIcon(pixmap)};
  tray.setContextMenu(&menu);
  tray.show();

  QTimer::singleShot(0, [] {
    std::printf("event loop running, tray %s\n",
                QSystemTrayIcon::isSystemTrayAvailable() ? "available" : "missing");
    std::fflush(stdout);
  });
  return application.exec();
}
