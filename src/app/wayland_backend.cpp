#include "app/wayland_backend.h"

#include <unistd.h>
#include <QDBusConnection>
#include <QDBusConnectionInterface>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "app/gnome_status_item.h"
#include "panel/history_panel_controller.h"
#include "panel/panel_window.h"
#include "platform/gnome/gnome_hotkey_service.h"
#include "platform/gnome/gnome_input.h"
#include "platform/gnome/gnome_pasteboard.h"
#include "platform/gnome/gnome_screens.h"
#include "platform/kde/kwin_panel_placement.h"
#include "platform/log.h"
#include "platform/portal/portal_hotkey_service.h"
#include "platform/translate.h"
#include "platform/wayland/sway_hotkey_service.h"
#include "platform/wayland/sway_ipc.h"
#include "platform/wayland/wayland_connection.h"
#include "platform/wayland/wayland_hotkey_service.h"
#include "platform/wayland/wayland_input_synthesizer.h"
#include "platform/wayland/wayland_keyboard_layout.h"
#include "platform/wayland/wayland_pasteboard.h"
#include "platform/wayland/wayland_workspace.h"
#include "platform/x11/x11_pasteboard.h"
#include "ui/qt_fd_watcher.h"

namespace ravelstash {
namespace {

constexpr Logger kLog("app");

// A binding in sway's own configuration runs this program with --toggle, which reaches the running
// one as a request; the path is this executable's, so that no PATH lookup can pick another.
std::optional<std::string> swayToggleCommand() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::nullopt;
  const auto quoted = swayQuoted(self.string());
  if (!quoted) return std::nullopt;
  return *quoted + " --toggle";
}

// labwc tells the programs it starts where it runs.
bool onLabwc() {
  if (std::getenv("LABWC_PID") != nullptr) return true;
  const char* desktops = std::getenv("XDG_CURRENT_DESKTOP");
  if (desktops == nullptr) return false;
  std::string_view rest = desktops;
  while (!rest.empty()) {
    const std::size_t colon = rest.find(':');
    if (rest.substr(0, colon) == "labwc") return true;
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return false;
}

// What labwc's Execute runs, which it splits as a shell would: this executable, quoted where
// its path needs it.
std::string labwcToggleCommand() {
  std::error_code error;
  const std::string self = std::filesystem::read_symlink("/proc/self/exe", error).string();
  if (error || self.empty()) return "ravelstash --toggle";
  const bool plain = std::all_of(self.begin(), self.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '/' || c == '.' || c == '_' ||
           c == '-' || c == '+';
  });
  if (plain) return self + " --toggle";
  std::string quoted = "'";
  for (const char c : self) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "' --toggle";
}

// Wayland gives no client the keys typed into other windows: the shortcut is sway's binding
// where sway runs, the desktop's GlobalShortcuts portal where there is one, and otherwise
// something the user binds in the compositor (the service says so in the log).
std::unique_ptr<HotkeyService> makeHotkeyService(WaylandKeyboardLayout& layout) {
  if (auto ipc = SwayIpc::fromEnvironment()) {
    if (const auto command = swayToggleCommand()) {
      kLog.info("Shortcut: a sway binding");
      return std::make_unique<SwayHotkeyService>(std::move(ipc), *command);
    }
    kLog.error("This program's path cannot be given to sway; the shortcut is not bound there");
  }
  // Without a bus in the environment, asking for one would start a bus of its own just to
  // find no portal there.
  if (std::getenv("DBUS_SESSION_BUS_ADDRESS") != nullptr) {
    if (auto portal =
            PortalHotkeyService::connect(QDBusConnection::sessionBus(), layout, RS_APP_ID)) {
      kLog.info("Shortcut: the desktop's GlobalShortcuts portal");
      return portal;
    }
  }
  if (onLabwc()) {
    kLog.info("Shortcut: a key binding of labwc's, in its rc.xml");
    return std::make_unique<WaylandHotkeyService>(
        [&layout](std::uint16_t keyCode) { return layout.keyName(keyCode); }, labwcToggleCommand());
  }
  return std::make_unique<WaylandHotkeyService>();
}

// Wayland clients cannot place their windows; sway can be asked to. The panel appears where the
// pointer is, as on X11 (sway floats it: it has a fixed size). Elsewhere the compositor places
// it, most of them in the middle of the active output.
void placePanelAtPointerInSway() {
  auto ipc = SwayIpc::fromEnvironment();
  if (!ipc) return;
  const std::string rule = "for_window [pid=" + std::to_string(getpid()) + " app_id=\"^" +
                           PanelWindow::kWindowId + "$\"] move position cursor";
  if (const auto error = ipc->run(rule)) {
    kLog.error("sway did not take the rule that places the panel at the pointer: " + *error);
  }
}

// KDE Plasma's compositor, which answers on the session bus.
bool onKWin() {
  if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) return false;
  const auto* interface = QDBusConnection::sessionBus().interface();
  return interface != nullptr &&
         interface->isServiceRegistered(QStringLiteral("org.kde.KWin")).value();
}

}  // namespace

std::unique_ptr<WaylandBackend> WaylandBackend::start(WaylandConnection& connection,
                                                      std::function<void()> lost) {
  auto pasteboard = WaylandPasteboard::open(connection);
  if (!pasteboard) {
    std::fprintf(stderr, "ravelstash: %s\n",
                 translate("WaylandBackend",
                           "the Wayland compositor lacks what the program needs (see the log)")
                     .c_str());
    return nullptr;
  }
  kLog.info(std::string("Clipboard: Wayland, ") + pasteboard->protocolName());
  placePanelAtPointerInSway();
  WaylandPasteboard* wayland = pasteboard.get();
  std::unique_ptr<WaylandBackend> backend(
      new WaylandBackend(connection, std::move(pasteboard), std::move(lost)));
  backend->hotkeys_ = makeHotkeyService(*backend->layout_);
  if (onKWin()) {
    backend->kwinPlacement_ =
        KWinPanelPlacement::load(QDBusConnection::sessionBus(), PanelWindow::kWindowId,
                                 static_cast<int>(HistoryPanelController::kPointerGap));
  }
  // A connection of its own: a compositor that refuses the virtual keyboard ends the
  // connection that asked for it.
  backend->input_ = std::make_unique<WaylandInputSynthesizer>("");
  backend->workspace_ = std::make_unique<WaylandWorkspace>(connection);
  // The pasteboard handles the whole connection: its own events and the keyboard's.
  backend->watchers_.push_back(std::make_unique<QtFdWatcher>(
      wayland->fileDescriptor(), [wayland] { wayland->processEvents(); }));
  backend->watchers_.push_back(std::make_unique<QtFdWatcher>(
      wayland->captureDescriptor(), [wayland] { wayland->deliverCaptures(); }));
  backend->watchers_.push_back(std::make_unique<QtFdWatcher>(
      wayland->selectionCaptureDescriptor(), [wayland] { wayland->deliverSelectionCaptures(); }));
  return backend;
}

std::unique_ptr<WaylandBackend> WaylandBackend::startGnome(WaylandConnection& connection,
                                                           std::function<void()> lost) {
  // Every type of an entry goes back through Xwayland, which GNOME starts for X11 programs.
  std::unique_ptr<X11Pasteboard> x11;
  if (std::getenv("DISPLAY") != nullptr) x11 = X11Pasteboard::open("");
  ShellExtensionClient::Problem problem{};
  auto pasteboard =
      GnomePasteboard::open(QDBusConnection::sessionBus(), std::move(x11), {}, problem);
  if (!pasteboard) {
    kLog.error(ShellExtensionClient::describe(problem));
    std::fprintf(stderr, "ravelstash: %s\n", ShellExtensionClient::describe(problem, true).c_str());
    return nullptr;
  }
  kLog.info("Clipboard: GNOME Shell, through Ravelstash's extension");
  GnomePasteboard* gnome = pasteboard.get();
  std::unique_ptr<WaylandBackend> backend(
      new WaylandBackend(connection, std::move(pasteboard), std::move(lost)));
  // The window in front, the paste keystroke, the shortcut, the pointer and the panel's place go
  // through the extension too. Its binding is the one shortcut: a GlobalShortcuts portal
  // (GNOME 48 and later) would bind a second.
  ShellExtensionClient& extension = gnome->extension();
  backend->extension_ = &extension;
  kLog.info("Shortcut: bound in GNOME Shell by Ravelstash's extension");
  backend->hotkeys_ = std::make_unique<GnomeHotkeyService>(extension);
  backend->gnomeInput_ = std::make_unique<GnomeInput>(extension);
  backend->gnomeScreens_ = std::make_unique<GnomeScreens>(extension);
  backend->watchers_.push_back(std::make_unique<QtFdWatcher>(
      connection.fileDescriptor(), [&connection] { connection.processEvents(); }));
  backend->watchers_.push_back(std::make_unique<QtFdWatcher>(
      gnome->captureDescriptor(), [gnome] { gnome->deliverCaptures(); }));
  backend->watchers_.push_back(std::make_unique<QtFdWatcher>(
      gnome->selectionCaptureDescriptor(), [gnome] { gnome->deliverSelectionCaptures(); }));
  if (X11Pasteboard* x11Pasteboard = gnome->x11()) {
    backend->watchers_.push_back(std::make_unique<QtFdWatcher>(
        x11Pasteboard->fileDescriptor(), [x11Pasteboard] { x11Pasteboard->processEvents(); }));
  }
  return backend;
}

WaylandBackend::WaylandBackend(WaylandConnection& connection,
                               std::unique_ptr<Pasteboard> pasteboard, std::function<void()> lost)
    : connection_(connection),
      pasteboard_(std::move(pasteboard)),
      layout_(std::make_unique<WaylandKeyboardLayout>(connection)) {
  connection.onLost = [lost = std::move(lost)] {
    kLog.error("The connection to the Wayland compositor broke; Ravelstash ends with it");
    if (lost) lost();
  };
}

WaylandBackend::~WaylandBackend() {
  watchers_.clear();
  connection_.onLost = nullptr;
  kwinPlacement_.reset();
  gnomeScreens_.reset();
  gnomeInput_.reset();
  workspace_.reset();
  input_.reset();
  hotkeys_.reset();
  layout_.reset();
  pasteboard_.reset();
}

BackendServices WaylandBackend::services() {
  // Wayland compositors always composite; windows cannot ask to be on every desktop.
  if (gnomeInput_) {
    GnomeScreens* screens = gnomeScreens_.get();
    ShellExtensionClient* extension = extension_;
    return {*pasteboard_,
            *layout_,
            *hotkeys_,
            *gnomeInput_,
            *gnomeInput_,
            true,
            {},
            screens,
            [screens](const std::string& title, Rect frame) { screens->placeWindow(title, frame); },
            [extension](StatusItemController& controller) -> std::shared_ptr<void> {
              return std::make_shared<GnomeStatusItem>(controller, *extension);
            }};
  }
  return {*pasteboard_, *layout_, *hotkeys_, *input_, *workspace_, true, {}};
}

}  // namespace ravelstash
