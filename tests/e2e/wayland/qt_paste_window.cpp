// rs_qt_paste_window: a Qt program on Wayland to paste into. A plain text editor pastes the
// clipboard on Ctrl+V as any Qt program does; it prints "focused" when it has the keyboard and
// "text: TEXT" after every change (backslashes and newlines escaped), one line each.
#include <QApplication>
#include <QEvent>
#include <QPlainTextEdit>
#include <cstdio>

namespace {

class Editor : public QPlainTextEdit {
 protected:
  void focusInEvent(QFocusEvent* event) override {
    QPlainTextEdit::focusInEvent(event);
    std::printf("focused\n");
    std::fflush(stdout);
  }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // The app_id the compositor reports, which the paste keystroke is chosen by.
  QGuiApplication::setDesktopFileName(QStringLiteral("rs-paste-window"));
  Editor editor;
  editor.setWindowTitle(QStringLiteral("Paste target"));
  QObject::connect(&editor, &QPlainTextEdit::textChanged, [&editor] {
    QString text = editor.toPlainText();
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    std::printf("text: %s\n", text.toUtf8().constData());
    std::fflush(stdout);
  });
  editor.show();
  return QApplication::exec();
}
