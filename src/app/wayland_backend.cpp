#include "app/wayland_backend.h"

#include <cstdio>
#include <string>

#include "platform/log.h"
#include "platform/wayland/wayland_connection.h"
#include "platform/wayland/wayland_hotkey_service.h"
#include "platform/wayland/wayland_input_synthesizer.h"
#include "platform/wayland/wayland_keyboard_layout.h"
#include "platform/wayland/wayland_pasteboard.h"
#include "platform/wayland/wayland_workspace.h"
#include "ui/qt_fd_watcher.h"

namespace ravelstash {
namespace {

constexpr Logger kLog("app");

}  // namespace

std::unique_ptr<WaylandBackend> WaylandBackend::start(WaylandConnection& connection,
                                                      std::function<void()> lost) {
  auto pasteboard = WaylandPasteboard::open(connection);
  if (!pasteboard) {
    std::fprintf(stderr,
                 "ravelstash: the Wayland compositor lacks what the program needs (see the log)\n");
    return nullptr;
  }
  kLog.info(std::string("Clipboard: Wayland, ") + pasteboard->protocolName());
  connection.onLost = [lost = std::move(lost)] {
    kLog.error("The Wayland compositor is gone; Ravelstash ends with it");
    if (lost) lost();
  };
  return std::unique_ptr<WaylandBackend>(new WaylandBackend(connection, std::move(pasteboard)));
}

WaylandBackend::WaylandBackend(WaylandConnection& connection,
                               std::unique_ptr<WaylandPasteboard> pasteboard)
    : connection_(connection),
      pasteboard_(std::move(pasteboard)),
      hotkeys_(std::make_unique<WaylandHotkeyService>()),
      layout_(std::make_unique<WaylandKeyboardLayout>(connection)),
      input_(std::make_unique<WaylandInputSynthesizer>()),
      workspace_(std::make_unique<WaylandWorkspace>()),
      // One descriptor for the whole connection: the pasteboard's events and the keyboard's.
      events_(std::make_unique<QtFdWatcher>(pasteboard_->fileDescriptor(),
                                            [this] { pasteboard_->processEvents(); })),
      captures_(std::make_unique<QtFdWatcher>(pasteboard_->captureDescriptor(),
                                              [this] { pasteboard_->deliverCaptures(); })) {}

WaylandBackend::~WaylandBackend() {
  captures_.reset();
  events_.reset();
  connection_.onLost = nullptr;
  workspace_.reset();
  input_.reset();
  layout_.reset();
  hotkeys_.reset();
  pasteboard_.reset();
}

BackendServices WaylandBackend::services() {
  // Wayland compositors always composite; windows cannot ask to be on every desktop.
  return {*pasteboard_, *layout_, *hotkeys_, *input_, *workspace_, true, {}};
}

}  // namespace ravelstash
