// Entry point: one Ravelstash per X display, running until the session ends it.
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <QApplication>
#include <QIcon>
#include <QSocketNotifier>
#include <csignal>
#include <cstdint>
#include <cstdio>

#include "app/app_delegate.h"
#include "platform/linux/gio_type_descriptions.h"
#include "platform/linux/helper_image_decoder.h"
#include "platform/linux/json_defaults_store.h"
#include "platform/linux/linux_rich_text.h"
#include "platform/linux/syslog_log.h"
#include "platform/linux/worker_thread.h"
#include "platform/linux/xdg_autostart.h"
#include "platform/log.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_hotkey_service.h"
#include "platform/x11/x11_input_synthesizer.h"
#include "platform/x11/x11_instance_lock.h"
#include "platform/x11/x11_keyboard_layout.h"
#include "platform/x11/x11_pasteboard.h"
#include "platform/x11/x11_workspace.h"
#include "settings/settings.h"
#include "ui/qt_fd_watcher.h"
#include "ui/qt_key_event_monitor.h"
#include "ui/qt_main_queue.h"
#include "ui/qt_screens.h"

namespace {

constexpr ravelstash::Logger kLog("app");

// SIGINT and SIGTERM end the event loop through this pipe, so that everything is torn down
// in order (grabs released, the clipboard handed back) instead of the process just dying.
int signalPipe[2] = {-1, -1};

void onSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const auto written = write(signalPipe[1], &byte, 1);
}

// Allocations from this size up get a mapping of their own.
constexpr int kOwnMappingBytes = 512 * 1024;

}  // namespace

int main(int argc, char** argv) {
  using namespace ravelstash;
  // Clipboard data comes and goes in blocks of megabytes. With a fixed threshold such blocks
  // are mapped on their own and go back to the system when their entry leaves the history;
  // glibc's moving threshold would soon serve them from the heap, which keeps its highest level.
  mallopt(M_MMAP_THRESHOLD, kOwnMappingBytes);
  SyslogLog log;
  setLogChannel(&log);

  X11InstanceLock::Outcome outcome;
  auto lock = X11InstanceLock::acquire("", X11InstanceLock::Request::openSettings, outcome);
  if (outcome == X11InstanceLock::Outcome::noDisplay) {
    std::fprintf(stderr, "ravelstash: cannot open the X display; is DISPLAY set?\n");
    return 1;
  }
  if (outcome == X11InstanceLock::Outcome::alreadyRunning) {
    std::printf(
        "Ravelstash is already running on this display; it was asked to open its settings.\n");
    return 0;
  }

  // The clipboard and the shortcut are X11's: run on X11 (XWayland under Wayland) too.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication app(argc, argv);
  QApplication::setApplicationName("Ravelstash");
  QApplication::setQuitOnLastWindowClosed(false);
  // File icons are looked up by their theme names; desktops without a full theme of their own
  // still have these.
  QIcon::setFallbackThemeName("Adwaita");

  // The clipboard has a connection of its own, so that its blocking reads never hold up the
  // keyboard's events, and the other way round.
  auto pasteboard = X11Pasteboard::open("");
  auto keyboard = X11Connection::open("");
  if (!pasteboard || !keyboard) {
    std::fprintf(stderr, "ravelstash: the X server lacks what the program needs (see the log)\n");
    return 1;
  }
  X11HotkeyService hotkeys(*keyboard);
  X11KeyboardLayout layout(*keyboard);
  X11InputSynthesizer input(*keyboard);
  X11Workspace workspace(*keyboard);

  JsonDefaultsStore defaults;
  XdgAutostart autostart;
  Settings::useServices(defaults, autostart);
  HelperImageDecoder images;
  LinuxRichText richText;
  GioTypeDescriptions types;
  QtMainQueue queue;

  // Clipboard content is read and images decoded on threads of their own; their results come
  // back through these descriptors.
  WorkerThread decoding;
  QtFdWatcher pasteboardEvents(pasteboard->fileDescriptor(), [&] { pasteboard->processEvents(); });
  QtFdWatcher captures(pasteboard->captureDescriptor(), [&] { pasteboard->deliverCaptures(); });
  QtFdWatcher decoded(decoding.fileDescriptor(), [&] { decoding.deliver(); });
  QtFdWatcher keyboardEvents(keyboard->fileDescriptor(), [&] { keyboard->processEvents(); });
  QtFdWatcher lockEvents(lock->fileDescriptor(), [&] { lock->processEvents(); });

  if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return 1;
  QtFdWatcher quitOnSignal(signalPipe[0], [] { QCoreApplication::quit(); });
  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);

  QtScreens screens;
  QtKeyEventMonitor keyEvents;
  ContentDecoders contentDecoders{images, richText, types};
  contentDecoders.displayScale = app.devicePixelRatio();  // the densest screen's
  AppDelegate delegate({*pasteboard, queue, contentDecoders, decoding, layout, hotkeys, input,
                        workspace, screens, keyEvents, autostart, workspace.compositorRunning(),
                        [&workspace](std::uint64_t window) {
                          workspace.floatOnAllDesktops(static_cast<xcb_window_t>(window));
                        },
                        [] { QCoreApplication::quit(); }});
  delegate.applicationDidFinishLaunching();
  lock->onRequest = [&delegate](X11InstanceLock::Request) {
    kLog.info("Another start asked for the settings window");
    delegate.openSettings();
  };
  kLog.info("Ravelstash is running");

  const int status = QApplication::exec();
  kLog.info("Ravelstash is quitting");
  return status;
}
