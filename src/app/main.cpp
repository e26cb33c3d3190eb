// Entry point: one Ravelstash per display, running until the session ends it; later starts pass
// their request to it.
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <QApplication>
#include <QIcon>
#include <QSocketNotifier>
#include <QThreadPool>
#include <QTimer>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/app_delegate.h"
#include "app/backend_choice.h"
#include "app/command_line.h"
#include "app/language_choice.h"
#include "app/platform_backend.h"
#include "app/wayland_backend.h"
#include "app/x11_backend.h"
#include "platform/content/helper_image_decoder.h"
#include "platform/content/loaded_readers.h"
#include "platform/log.h"
#include "platform/posix/syslog_log.h"
#include "platform/posix/worker_thread.h"
#include "platform/translate.h"
#include "platform/wayland/wayland_connection.h"
#include "platform/x11/x11_connection.h"
#include "platform/xdg/instance_paths.h"
#include "platform/xdg/json_defaults_store.h"
#include "platform/xdg/socket_instance_channel.h"
#include "platform/xdg/xdg_autostart.h"
#include "platform/xdg/xdg_pinned_entries_file.h"
#include "settings/settings.h"
#include "ui/qt_fd_watcher.h"
#include "ui/qt_key_event_monitor.h"
#include "ui/qt_main_queue.h"
#include "ui/qt_screens.h"
#include "ui/qt_translations.h"

namespace {

constexpr ravelstash::Logger kLog("app");

// SIGINT and SIGTERM end the event loop through this pipe, so that everything is torn down
// in order (grabs released, the clipboard handed back) instead of the process just dying.
int signalPipe[2] = {-1, -1};

constexpr ravelstash::Logger kQtLog("qt");

// Qt's own messages join the program's log: among them the last word of Qt's Wayland platform,
// which ends the process itself (_exit) when its connection breaks, at times before the
// clipboard's connection has noticed.
void logQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  const std::string category = context.category != nullptr ? context.category : "";
  // Qt 6.11 registers the program with the portal's registry too, after the shortcut's own
  // registration, which logs its outcome: Qt's second try is refused, or finds no portal.
  if (category == "qt.qpa.services" &&
      message.startsWith(QLatin1String("Failed to register with host portal"))) {
    return;
  }
  const std::string text = (category.empty() || category == "default" ? "" : category + ": ") +
                           ravelstash::loggableText(message.toStdString(), 512);
  switch (type) {
    case QtDebugMsg:
      kQtLog.debug(text);
      break;
    case QtInfoMsg:
      kQtLog.info(text);
      break;
    case QtFatalMsg:
      // Qt aborts next: the user who started the program hears why, not only the log.
      std::fprintf(stderr, "ravelstash: %s\n", message.toLocal8Bit().constData());
      [[fallthrough]];
    case QtWarningMsg:
    case QtCriticalMsg:
      kQtLog.error(text);
      break;
  }
}

void onSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const auto written = write(signalPipe[1], &byte, 1);
}

// Allocations from this size up get a mapping of their own.
constexpr int kOwnMappingBytes = 512 * 1024;
// glibc gives each thread that allocates an arena of its own (up to eight a core), whose freed
// pages stay resident; the program's few threads share these, which they rarely contend for.
constexpr int kMallocArenas = 2;
// Qt's pool, which scales and converts large images, grows to one thread a core, each with its
// stack and arena; the panel's thumbnails are small, and two threads are as quick for them.
constexpr int kQtPoolThreads = 2;

std::string environmentVariable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

ravelstash::SessionEnvironment sessionEnvironment() {
  return {environmentVariable("WAYLAND_DISPLAY"), std::getenv("WAYLAND_SOCKET") != nullptr,
          environmentVariable("DISPLAY"), environmentVariable("XDG_CURRENT_DESKTOP"),
          environmentVariable("XDG_SESSION_TYPE")};
}

// The command line's choice, else the settings file's "backend"; a value there that names no
// backend is logged and counts as "auto".
std::pair<ravelstash::BackendPreference, ravelstash::PreferenceSource> backendPreference(
    const ravelstash::CommandLine& commandLine, ravelstash::DefaultsStore& defaults) {
  using namespace ravelstash;
  if (commandLine.backend) return {*commandLine.backend, PreferenceSource::commandLine};
  const std::optional<DefaultsValue> stored = defaults.objectForKey("backend");
  if (!stored) return {BackendPreference::automatic, PreferenceSource::none};
  const auto* text = std::get_if<std::string>(&*stored);
  const auto preference = text ? parseBackendPreference(*text) : std::nullopt;
  if (!preference) {
    kLog.error("The settings file's \"backend\" is " +
               (text ? "\"" + loggableText(*text, 32) + "\"" : std::string("not a text")) +
               ", which names no backend (auto, wayland, x11); choosing automatically");
    return {BackendPreference::automatic, PreferenceSource::none};
  }
  return {*preference, PreferenceSource::settingsFile};
}

ravelstash::WaylandProbe probeWayland(ravelstash::WaylandConnection* connection) {
  if (connection == nullptr) return {};
  return {true, connection->seat() != nullptr,
          connection->global("ext_data_control_manager_v1").has_value(),
          connection->global("zwlr_data_control_manager_v1").has_value()};
}

}  // namespace

int main(int argc, char** argv) {
  using namespace ravelstash;
  // Clipboard data comes and goes in blocks of megabytes. With a fixed threshold such blocks
  // are mapped on their own and go back to the system when their entry leaves the history;
  // glibc's moving threshold would soon serve them from the heap, which keeps its highest level.
  mallopt(M_MMAP_THRESHOLD, kOwnMappingBytes);
  mallopt(M_ARENA_MAX, kMallocArenas);
  SyslogLog log;
  setLogChannel(&log);
  qInstallMessageHandler(logQtMessage);
  // Before the command line: its messages are in the user's language too.
  QtTranslations translations;
  const std::vector<std::string> translationFolders = QtTranslations::programFolders();
  const auto language = chooseTranslation(
      LocaleEnvironment::fromProcess(), [&translationFolders](std::string_view name) {
        return QtTranslations::hasTranslation(name, translationFolders);
      });
  if (language) translations.load(*language, translationFolders);
  setTranslator(&translations);

  // Answered before anything needs a display, so that they work without one.
  const auto parsed = parseCommandLine(std::span<const char* const>(argv + 1, argv + argc));
  if (const auto* error = std::get_if<CommandLineError>(&parsed)) {
    std::fprintf(stderr, "ravelstash: %s\n%s", error->message.c_str(), usageText().c_str());
    return 2;
  }
  const CommandLine commandLine = std::get<CommandLine>(parsed);
  const Command command = commandLine.command;
  if (command == Command::help || command == Command::version) {
    std::fputs(command == Command::help ? usageText().c_str() : versionText().data(), stdout);
    return 0;
  }

  std::string error;
  const auto paths = instancePathsFromEnvironment(error);
  if (!paths) {
    std::fprintf(stderr, "ravelstash: %s\n",
                 withArguments(translate("main", "no place for the instance's socket: %1"), {error})
                     .c_str());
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
      if (command == Command::run) {
        std::printf("%s\n", translate("main",
                                      "Ravelstash is already running on this display; it was "
                                      "asked to open its settings.")
                                .c_str());
      }
      return 0;
    case SocketInstanceChannel::Outcome::notRunning:
      std::fprintf(stderr, "ravelstash: %s\n",
                   translate("main", "Ravelstash is not running on this display").c_str());
      return 1;
    case SocketInstanceChannel::Outcome::failed:
      std::fprintf(stderr, "ravelstash: %s\n", error.c_str());
      return 1;
  }

  JsonDefaultsStore defaults;
  const auto [preference, source] = backendPreference(commandLine, defaults);
  const SessionEnvironment environment = sessionEnvironment();
  // The probe's connection becomes the clipboard's when Wayland is chosen.
  std::unique_ptr<WaylandConnection> wayland;
  std::optional<WaylandProbe> probe;
  if (needsWaylandProbe(environment, preference)) {
    wayland = WaylandConnection::open("");
    probe = probeWayland(wayland.get());
  }
  const BackendChoice choice = chooseBackend(environment, preference, source, probe);
  for (const std::string& note : choice.notes) kLog.info(note);
  if (!choice.backend) {
    kLog.error(choice.refusal);
    std::fprintf(stderr, "ravelstash: %s\n", choice.shownRefusal.c_str());
    return 1;
  }
  // The X keyboard's connection before Qt's: QApplication aborts without a display, this says
  // why.
  std::unique_ptr<X11Connection> x11;
  if (*choice.backend == Backend::x11) {
    wayland.reset();
    x11 = X11Connection::open("");
    if (!x11) {
      std::fprintf(
          stderr, "ravelstash: %s\n",
          withArguments(translate("main", "cannot open the X display %1"), {environment.x11Display})
              .c_str());
      return 1;
    }
  }
  // The X11 backend hands the panel's native window to X11 requests, so on X11 Qt must draw on
  // X whatever QT_QPA_PLATFORM the session sets (Wayland sessions often say wayland); on Wayland
  // the user's choice stands.
  const QByteArray qtPlatform = qgetenv("QT_QPA_PLATFORM");
  if (qtPlatform.isEmpty()) {
    qputenv("QT_QPA_PLATFORM", choice.qtPlatform.c_str());
  } else if (*choice.backend == Backend::x11 && qtPlatform != "xcb") {
    kLog.info("QT_QPA_PLATFORM=" + loggableText(qtPlatform.toStdString(), 32) +
              " is set; the X11 backend's windows use xcb");
    qputenv("QT_QPA_PLATFORM", choice.qtPlatform.c_str());
  }
  // The options are ours, not Qt's.
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  QApplication::setApplicationName("Ravelstash");
  // The desktop entry's id: Wayland compositors and portals know the program by it.
  QGuiApplication::setDesktopFileName(QStringLiteral(RS_APP_ID));
  translations.install();
  QApplication::setQuitOnLastWindowClosed(false);
  QThreadPool::globalInstance()->setMaxThreadCount(kQtPoolThreads);
  // File icons are looked up by their theme names; desktops without a full theme of their own
  // still have these.
  QIcon::setFallbackThemeName("Adwaita");

  // Destroyed before the QApplication, whose event loop watches its descriptors.
  std::unique_ptr<PlatformBackend> backend;
  // A compositor that goes takes the program's windows with it: end as a signal would.
  const auto lost = [] { QCoreApplication::exit(1); };
  if (x11) {
    backend = X11Backend::start(*x11);
  } else if (*choice.backend == Backend::gnome) {
    backend = WaylandBackend::startGnome(*wayland, lost);
  } else {
    backend = WaylandBackend::start(*wayland, lost);
  }
  if (!backend) return 1;
  const BackendServices platform = backend->services();

  XdgAutostart autostart;
  Settings::useServices(defaults, autostart);
  HelperImageDecoder images;
  LoadedReaders readers;
  QtMainQueue queue;

  // Images are decoded on a thread of their own; the results come back through its descriptor.
  WorkerThread decoding;
  QtFdWatcher decoded(decoding.fileDescriptor(), [&] { decoding.deliver(); });
  // The pinned entries file on another, so that its reading and writing never wait for images
  // being decoded. The file outlives the thread, whose last work may still use it.
  XdgPinnedEntriesFile pinnedEntries;
  WorkerThread storage;
  QtFdWatcher stored(storage.fileDescriptor(), [&] { storage.deliver(); });
  QtFdWatcher requests(channel->fileDescriptor(), [&] { channel->processEvents(); });

  if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return 1;
  QtFdWatcher quitOnSignal(signalPipe[0], [] { QCoreApplication::quit(); });
  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);

  QtScreens screens;
  QtKeyEventMonitor keyEvents;
  ContentDecoders contentDecoders{images, readers, readers};
  contentDecoders.displayScale = app.devicePixelRatio();  // the densest screen's
  AppDelegate delegate({platform.pasteboard, queue, contentDecoders, decoding, pinnedEntries,
                        storage, platform.layout, platform.hotkeys, platform.input,
                        platform.workspace, platform.screens ? *platform.screens : screens,
                        keyEvents, autostart, platform.compositing, platform.floatOnAllDesktops,
                        [] { QCoreApplication::quit(); }, platform.placeWindow,
                        platform.statusMenu});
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
