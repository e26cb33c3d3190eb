// The main of the tests of Qt-based platform code: one QCoreApplication for the event loop of
// the D-Bus clients, created before any test.
#include <gtest/gtest.h>

#include <QCoreApplication>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
