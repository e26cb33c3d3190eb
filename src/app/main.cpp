// Entry point: one Ravelstash per display, running until the session ends it; later starts pass
// their request to it.
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <QApplication>
#include <QIcon>
#include <QSocketNotifier>
#include <QTimer>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <variant>

#include "app/app_delegate.h"
#include "app/command_line.h"
#include "platform/linux/gio_type_descriptions.h"
#include "platform/linux/helper_image_decoder.h"
#include "platform/linux/instance_paths.h"
#include "platform/linux/json_defaults_store.h"
#include "platform/linux/linux_rich_text.h"
#include "platform/linux/socket_instance_channel.h"
#include "platform/linux/syslog_log.h"
#include "platform/linux/worker_thread.h"
#include "platform/linux/xdg_autostart.h"
#include "platform/log.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_hotkey_service.h"
#include "platform/x11/x11_input_synthesizer.h"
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

  // Answered before anything needs a display, so that they work without one.
  const auto parsed = parseCommandLine(std::span<const char* const>(argv + 1, argv + argc));
  if (const auto* error = std::get_if<CommandLineError>(&parsed)) {
    std::fprintf(stderr, "ravelstash: %s\n%s", error->message.c_str(), usageText().data());
    return 2;
  }
  const Command command = std::get<Command>(parsed);
  if (command == Command::help || command == Command::version) {
    std::fputs((command == Command::help ? usageText() : versionText()).data(), stdout);
    return 0;
  }

  std::string error;
  const auto paths = instancePathsFromEnvironment(error);
  if (!paths) {
    std::fprintf(stderr, "ravelstash: no place for the instance's socket: %s\n", error.c_str());
    return 1;
  }
  const InstanceRequest request = command == Command::togglePanel ? InstanceRequest::togglePanel
                                  : command == Command::quit      ? InstanceRequest::quit
                                                                  : InstanceRequest::openSettings;
  SocketInstanceChannel::Outcome outcome;
  auto channel = SocketInstanceChannel::acquireOrSend(*paths, request, command != Command::quit,
                                                      outcome, error);
  switch (outcome) {
    case SocketInstanceChannel::Outcome::acquired:
      break;
    case SocketInstanceChannel::Outcome::handedOver:
      if (command == Command::run)
        std::printf(
            "Ravelstash is already running on this display; it was asked to open its settings.\n");
      return 0;
    case SocketInstanceChannel::Outcome::notRunning:
      std::fprintf(stderr, "ravelstash: Ravelstash is not running on this display\n");
      return 1;
    case SocketInstanceChannel::Outcome::failed:
      std::fprintf(stderr, "ravelstash: %s\n", error.c_str());
      return 1;
  }

  // The keyboard's connection first: QApplication aborts without a display, this says why.
  auto keyboard = X11Connection::open("");
  if (!keyboard) {
    std::fprintf(stderr, "ravelstash: cannot open the X display; is DISPLAY set?\n");
    return 1;
  }
  // The clipboard and the shortcut are X11's: run on X11 (XWayland under Wayland) too.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
  // The options are ours, not Qt's.
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  QApplication::setApplicationName("Ravelstash");
  QApplication::setQuitOnLastWindowClosed(false);
  // File icons are looked up by their theme names; desktops without a full theme of their own
  // still have these.
  QIcon::setFallbackThemeName("Adwaita");

  // The clipboard has a connection of its own, so that its blocking reads never hold up the
  // keyboard's events, and the other way round.
  auto pasteboard = X11Pasteboard::open("");
  if (!pasteboard) {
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
  QtFdWatcher requests(channel->fileDescriptor(), [&] { channel->processEvents(); });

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
  channel->onRequest = [&delegate](InstanceRequest request) {
    switch (request) {
      case InstanceRequest::openSettings:
        delegate.openSettings();
        break;
      case InstanceRequest::togglePanel:
        delegate.togglePanel();
        break;
      case InstanceRequest::quit:
        QCoreApplication::quit();
        break;
    }
  };
  // Started to show the panel or the settings: once the event loop runs, as a request would.
  if (command == Command::togglePanel)
    QTimer::singleShot(0, [&delegate] { delegate.togglePanel(); });
  else if (command == Command::openSettings)
    QTimer::singleShot(0, [&delegate] { delegate.openSettings(); });
  kLog.info("Ravelstash is running");

  const int status = QApplication::exec();
  kLog.info("Ravelstash is quitting");
  return status;
}
