// The widget tests need one QApplication for the whole run, created before any test, in a home
// of their own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLocale>

#include "support/session_bus.h"
#include "support/temp_dir.h"

int main(int argc, char** argv) {
  // Test discovery runs the binary outside ctest's environment; no display is needed either way.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  const ravelstash::TempDir home;
  const QByteArray homePath = QByteArray::fromStdString(home.path().string());
  qputenv("HOME", homePath);
  for (const char* name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"}) {
    qunsetenv(name);
  }
  qputenv("XDG_RUNTIME_DIR", homePath);  // TempDir is 0700, as Qt wants of it
  // The tray and the shortcut portal must not meet the desktop's bus; the portal's tests bring
  // a bus of their own.
  ravelstash::testing::useNoSessionBus();

  QApplication app(argc, argv);
  // English as written, numbers as in the US, whatever the machine's locale; the translation
  // tests choose their own.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
