// rs_qt_image_owner: copies a 4000x3000 image with Qt, as an image viewer would, and serves it
// (Qt encodes each image type on request) until another client takes the clipboard.
//   (no option)  smooth gradients, which compress well, as drawings and screenshots do
//   --photo      gradients with a little noise, which compress about as badly as a photo
//   --size WxH   another size
//   --wayland    on Wayland rather than X11: a window that prints "focused" once it has the
//                keyboard and copies at its first key press, since Wayland takes a copy only
//                from the client a key press went to
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QRasterWindow>
#include <QSize>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <utility>

namespace {

QImage picture(bool photo, QSize size) {
  const int kWidth = size.width();
  const int kHeight = size.height();
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  std::uint32_t noise = 2463534242u;
  for (int y = 0; y < kHeight; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < kWidth; ++x) {
      int jitter = 0;
      if (photo) {
        noise ^= noise << 13;
        noise ^= noise >> 17;
        noise ^= noise << 5;
        jitter = static_cast<int>(noise & 7) - 4;
      }
      line[x] = qRgb(qBound(0, x * 255 / kWidth + jitter, 255),
                     qBound(0, y * 255 / kHeight + jitter, 255),
                     qBound(0, (x + y) * 255 / (kWidth + kHeight) + jitter, 255));
    }
  }
  return image;
}

// Calls `onFirstKey` at its first key press.
class KeyWindow : public QRasterWindow {
 public:
  explicit KeyWindow(std::function<void()> onFirstKey) : onFirstKey_(std::move(onFirstKey)) {}

 protected:
  void keyPressEvent(QKeyEvent*) override {
    if (onFirstKey_) std::exchange(onFirstKey_, nullptr)();
  }

 private:
  std::function<void()> onFirstKey_;
};

}  // namespace

int main(int argc, char** argv) {
  bool wayland = false;
  for (int i = 1; i < argc; ++i) wayland = wayland || QByteArrayView(argv[i]) == "--wayland";
  qputenv("QT_QPA_PLATFORM", wayland ? "wayland" : "xcb");
  QGuiApplication application(argc, argv);
  const QStringList arguments = QGuiApplication::arguments();
  const bool photo = arguments.contains(QStringLiteral("--photo"));
  QSize size(4000, 3000);
  if (const qsizetype at = arguments.indexOf(QStringLiteral("--size")); at > 0) {
    const QStringList parts = arguments.value(at + 1).split(QLatin1Char('x'));
    if (parts.size() == 2) size = QSize(parts[0].toInt(), parts[1].toInt());
  }
  QClipboard* clipboard = QGuiApplication::clipboard();
  const auto copy = [&] {
    clipboard->setImage(picture(photo, size));
    // Only now: on Wayland the clipboard someone else held at the start is a change too.
    QObject::connect(clipboard, &QClipboard::changed, [&](QClipboard::Mode mode) {
      if (mode == QClipboard::Clipboard && !clipboard->ownsClipboard()) application.quit();
    });
    std::printf("ready\n");
    std::fflush(stdout);
  };
  KeyWindow window(copy);
  if (wayland) {
    QObject::connect(&window, &QWindow::activeChanged, [&] {
      if (window.isActive()) {
        std::printf("focused\n");
        std::fflush(stdout);
      }
    });
    window.resize(200, 150);
    window.show();
  } else {
    copy();
  }
  return application.exec();
}
