// rs_kwin_hands: what the user's hands and eyes do in a headless KWin, for the tests: types keys
// and moves the pointer through KWin's fake input, and lists the windows with their place and
// which one is active through its window management. KWin grants both to this program only
// through a desktop entry (scripts/headless-kwin --grant).
//
//   rs_kwin_hands keys Ctrl+Super+v Down Return   each argument a key, or modifiers held around
//                                                 the last key
//   rs_kwin_hands pointer X Y                      moves the pointer to X Y
//   rs_kwin_hands windows                          one line a window: "x y width height active
//                                                 TITLE"
//   rs_kwin_hands screenshot X Y W H FILE          a PNG of that part of the screen, through
//                                                 KWin's ScreenShot2 on the session bus
//
// Exit status 0 when done, 1 when KWin did not grant what was asked, 2 for a bad argument, 3
// when this KWin takes no screenshots: KWin 6 without a render node (a headless one here) draws
// with QPainter, and 6.3 then offers no ScreenShot2 while 6.7 cancels every capture.
#include <unistd.h>
#include <wayland-client.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QImage>
#include <QVariantMap>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "fake-input-client-protocol.h"
#include "plasma-window-management-client-protocol.h"

namespace {

// evdev codes (linux/input-event-codes.h) of the keys the tests type.
const std::map<std::string, std::uint32_t> kKeys = {
    {"Escape", 1}, {"Return", 28}, {"Up", 103}, {"Down", 108}, {"Delete", 111},
    {"v", 47},     {"h", 35},      {"m", 50},   {"1", 2},      {"2", 3},
};
const std::map<std::string, std::uint32_t> kModifiers = {
    {"Shift", 42}, {"Ctrl", 29}, {"Alt", 56}, {"Super", 125}};

org_kde_kwin_fake_input* fakeInput = nullptr;
org_kde_plasma_window_management* management = nullptr;

struct Window {
  org_kde_plasma_window* proxy = nullptr;
  std::string title;
  int x = 0, y = 0;
  unsigned width = 0, height = 0;
  bool active = false;
};
std::vector<std::unique_ptr<Window>> windows;

void global(void*, wl_registry* registry, std::uint32_t name, const char* interface,
            std::uint32_t version) {
  if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0) {
    fakeInput = static_cast<org_kde_kwin_fake_input*>(wl_registry_bind(
        registry, name, &org_kde_kwin_fake_input_interface, std::min(version, 4u)));
  } else if (std::strcmp(interface, org_kde_plasma_window_management_interface.name) == 0) {
    // Windows by uuid (version 13), with their geometry: every KWin tested offers 16, and KWin 6
    // reports windows fetched by number as unmapped.
    management = static_cast<org_kde_plasma_window_management*>(wl_registry_bind(
        registry, name, &org_kde_plasma_window_management_interface, std::min(version, 16u)));
  }
}

void globalRemove(void*, wl_registry*, std::uint32_t) {}

const org_kde_plasma_window_listener windowListener = {
    .title_changed = [](void* data, org_kde_plasma_window*,
                        const char* title) { static_cast<Window*>(data)->title = title; },
    .app_id_changed = [](void*, org_kde_plasma_window*, const char*) {},
    .state_changed =
        [](void* data, org_kde_plasma_window*, std::uint32_t flags) {
          static_cast<Window*>(data)->active =
              (flags & ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_ACTIVE) != 0;
        },
    .virtual_desktop_changed = [](void*, org_kde_plasma_window*, std::int32_t) {},
    .themed_icon_name_changed = [](void*, org_kde_plasma_window*, const char*) {},
    .unmapped = [](void*, org_kde_plasma_window*) {},
    .initial_state = [](void*, org_kde_plasma_window*) {},
    .parent_window = [](void*, org_kde_plasma_window*, org_kde_plasma_window*) {},
    .geometry =
        [](void* data, org_kde_plasma_window*, std::int32_t x, std::int32_t y, std::uint32_t width,
           std::uint32_t height) {
          auto* window = static_cast<Window*>(data);
          window->x = x;
          window->y = y;
          window->width = width;
          window->height = height;
        },
    .icon_changed = [](void*, org_kde_plasma_window*) {},
    .pid_changed = [](void*, org_kde_plasma_window*, std::uint32_t) {},
    .virtual_desktop_entered = [](void*, org_kde_plasma_window*, const char*) {},
    .virtual_desktop_left = [](void*, org_kde_plasma_window*, const char*) {},
    .application_menu = [](void*, org_kde_plasma_window*, const char*, const char*) {},
    .activity_entered = [](void*, org_kde_plasma_window*, const char*) {},
    .activity_left = [](void*, org_kde_plasma_window*, const char*) {},
    .resource_name_changed = [](void*, org_kde_plasma_window*, const char*) {},
};

const org_kde_plasma_window_management_listener managementListener = {
    .show_desktop_changed = [](void*, org_kde_plasma_window_management*, std::uint32_t) {},
    .window = [](void*, org_kde_plasma_window_management*, std::uint32_t) {},
    .stacking_order_changed = [](void*, org_kde_plasma_window_management*, wl_array*) {},
    .stacking_order_uuid_changed = [](void*, org_kde_plasma_window_management*, const char*) {},
    .window_with_uuid =
        [](void*, org_kde_plasma_window_management* manager, std::uint32_t, const char* uuid) {
          auto window = std::make_unique<Window>();
          window->proxy = org_kde_plasma_window_management_get_window_by_uuid(manager, uuid);
          org_kde_plasma_window_add_listener(window->proxy, &windowListener, window.get());
          windows.push_back(std::move(window));
        },
};

bool typeChord(const std::string& chord) {
  std::vector<std::uint32_t> held;
  std::stringstream parts(chord);
  std::string part;
  std::vector<std::string> names;
  while (std::getline(parts, part, '+')) names.push_back(part);
  if (names.empty()) return false;
  for (std::size_t i = 0; i + 1 < names.size(); ++i) {
    const auto modifier = kModifiers.find(names[i]);
    if (modifier == kModifiers.end()) return false;
    held.push_back(modifier->second);
  }
  const auto key = kKeys.find(names.back());
  if (key == kKeys.end()) return false;
  for (const std::uint32_t code : held) {
    org_kde_kwin_fake_input_keyboard_key(fakeInput, code, WL_KEYBOARD_KEY_STATE_PRESSED);
  }
  org_kde_kwin_fake_input_keyboard_key(fakeInput, key->second, WL_KEYBOARD_KEY_STATE_PRESSED);
  org_kde_kwin_fake_input_keyboard_key(fakeInput, key->second, WL_KEYBOARD_KEY_STATE_RELEASED);
  for (auto code = held.rbegin(); code != held.rend(); ++code) {
    org_kde_kwin_fake_input_keyboard_key(fakeInput, *code, WL_KEYBOARD_KEY_STATE_RELEASED);
  }
  return true;
}

// KWin writes the area's pixels into a pipe and says how to read them in its answer.
int screenshot(int argc, char** argv) {
  if (argc != 7) return 2;
  QCoreApplication app(argc, argv);
  int fds[2];
  if (pipe(fds) != 0) return 1;
  std::string pixels;
  std::thread reader([&] {
    char buffer[65536];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) pixels.append(buffer, n);
    close(fds[0]);
  });
  QDBusMessage answer;
  {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.kde.KWin"), QStringLiteral("/org/kde/KWin/ScreenShot2"),
        QStringLiteral("org.kde.KWin.ScreenShot2"), QStringLiteral("CaptureArea"));
    call << std::atoi(argv[2]) << std::atoi(argv[3]) << static_cast<uint>(std::atoi(argv[4]))
         << static_cast<uint>(std::atoi(argv[5])) << QVariantMap()
         << QVariant::fromValue(QDBusUnixFileDescriptor(fds[1]));
    close(fds[1]);
    answer = QDBusConnection::sessionBus().call(call, QDBus::Block, 10000);
  }  // the message's copy of the pipe goes with it: the reader then sees its end
  reader.join();
  if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().size() != 1) {
    std::fprintf(stderr, "rs_kwin_hands: no screenshot: %s\n",
                 answer.errorMessage().toUtf8().constData());
    const QString error = answer.errorName();
    return error == QStringLiteral("org.freedesktop.DBus.Error.UnknownObject") ||
                   error == QStringLiteral("org.kde.KWin.ScreenShot2.Error.Cancelled")
               ? 3
               : 1;
  }
  const QVariantMap results = qdbus_cast<QVariantMap>(answer.arguments()[0]);
  const int width = results.value(QStringLiteral("width")).toInt();
  const int height = results.value(QStringLiteral("height")).toInt();
  const int stride = results.value(QStringLiteral("stride")).toInt();
  const auto format = static_cast<QImage::Format>(results.value(QStringLiteral("format")).toInt());
  if (width <= 0 || height <= 0 || pixels.size() < std::size_t(stride) * height) return 1;
  const QImage image(reinterpret_cast<const uchar*>(pixels.data()), width, height, stride, format);
  return image.save(QString::fromLocal8Bit(argv[6]), "PNG") ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: rs_kwin_hands keys KEY... | pointer X Y | windows\n");
    return 2;
  }
  const std::string command = argv[1];
  if (command == "screenshot") return screenshot(argc, argv);
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "rs_kwin_hands: no Wayland display\n");
    return 1;
  }
  wl_registry* registry = wl_display_get_registry(display);
  static const wl_registry_listener registryListener = {global, globalRemove};
  wl_registry_add_listener(registry, &registryListener, nullptr);
  wl_display_roundtrip(display);

  int status = 0;
  if (command == "windows") {
    if (management == nullptr) {
      std::fprintf(stderr, "rs_kwin_hands: KWin granted no window management\n");
      return 1;
    }
    org_kde_plasma_window_management_add_listener(management, &managementListener, nullptr);
    // The windows, then each one's state.
    wl_display_roundtrip(display);
    wl_display_roundtrip(display);
    for (const auto& window : windows) {
      std::printf("%d %d %u %u %d %s\n", window->x, window->y, window->width, window->height,
                  window->active ? 1 : 0, window->title.c_str());
    }
  } else {
    if (fakeInput == nullptr) {
      std::fprintf(stderr, "rs_kwin_hands: KWin granted no fake input\n");
      return 1;
    }
    org_kde_kwin_fake_input_authenticate(fakeInput, "Ravelstash tests", "typing in tests");
    if (command == "keys") {
      for (int i = 2; i < argc && status == 0; ++i) {
        if (!typeChord(argv[i])) {
          std::fprintf(stderr, "rs_kwin_hands: no key %s\n", argv[i]);
          status = 2;
        }
        // Each key handled before the next, as hands type them.
        wl_display_roundtrip(display);
      }
    } else if (command == "pointer" && argc == 4) {
      org_kde_kwin_fake_input_pointer_motion_absolute(
          fakeInput, wl_fixed_from_int(std::atoi(argv[2])), wl_fixed_from_int(std::atoi(argv[3])));
    } else {
      std::fprintf(stderr, "rs_kwin_hands: unknown command %s\n", command.c_str());
      status = 2;
    }
  }
  wl_display_roundtrip(display);
  wl_display_disconnect(display);
  return status;
}
