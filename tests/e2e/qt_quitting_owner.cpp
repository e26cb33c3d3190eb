// rs_qt_quitting_owner: copies with Qt, as an editor would, and quits at once, leaving Qt to
// hand the content to the clipboard manager on the way out.
//   rs_qt_quitting_owner TYPE DATA [TYPE DATA ...]
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "xcb");
  QGuiApplication application(argc, argv);
  const QStringList arguments = QGuiApplication::arguments();
  auto* data = new QMimeData;
  for (qsizetype i = 1; i + 1 < arguments.size(); i += 2) {
    data->setData(arguments[i], arguments[i + 1].toUtf8());
  }
  QGuiApplication::clipboard()->setMimeData(data);
  std::printf("copied\n");
  std::fflush(stdout);
  QTimer::singleShot(0, &application, &QCoreApplication::quit);
  return application.exec();
}
