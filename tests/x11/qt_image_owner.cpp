// rs_qt_image_owner: copies a 4000x3000 image with Qt, as an image viewer would, and serves it
// (Qt encodes each image type on request) until another client takes the clipboard.
//   (no option)  smooth gradients, which compress well, as drawings and screenshots do
//   --photo      gradients with a little noise, which compress about as badly as a photo
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

#include <cstdint>
#include <cstdio>

namespace {

QImage picture(bool photo) {
  constexpr int kWidth = 4000;
  constexpr int kHeight = 3000;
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

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "xcb");
  QGuiApplication application(argc, argv);
  const bool photo = QGuiApplication::arguments().contains(QStringLiteral("--photo"));
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->setImage(picture(photo));
  QObject::connect(clipboard, &QClipboard::changed, [&](QClipboard::Mode mode) {
    if (mode == QClipboard::Clipboard && !clipboard->ownsClipboard()) application.quit();
  });
  std::printf("ready\n");
  std::fflush(stdout);
  return application.exec();
}
