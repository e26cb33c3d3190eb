// The widget tests need one QApplication for the whole run, created before any test, in a home
// of their own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QLocale>
#include <cstdio>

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

  // What fits and what reads depends on the font: the same one on every machine, whatever else
  // it has installed.
  qputenv("FONTCONFIG_FILE", RS_TEST_FONTCONFIG);

  QApplication app(argc, argv);
  if (const QString family = QFontInfo(QApplication::font()).family(); family != "DejaVu Sans") {
    std::fprintf(stderr, "The widget tests render with DejaVu Sans (fonts-dejavu-core), not %s\n",
                 qPrintable(family));
    return 1;
  }
  // English as written, numbers as in the US, whatever the machine's locale; the translation
  // tests choose their own.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
