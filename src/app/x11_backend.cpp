/*
 * Serves an X11 session over two X connections: the caller's, which carries the shortcut, layout,
 * typing and window services, and one opened here for the clipboard. Construction ties four
 * descriptors to Qt's event loop, and each watcher calls back into the pasteboard or the
 * keyboard's connection when its descriptor is ready. The services handed out are references into
 * this object, so it must outlive their users.
 */
#include "app/x11_backend.h"

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>

#include "platform/log.h"
#include "platform/translate.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_hotkey_service.h"
#include "platform/x11/x11_input_synthesizer.h"
#include "platform/x11/x11_keyboard_layout.h"
#include "platform/x11/x11_pasteboard.h"
#include "platform/x11/x11_primary_selection.h"
#include "platform/x11/x11_workspace.h"
#include "ui/qt_fd_watcher.h"

namespace ravelstash {
namespace {

constexpr Logger kLog("app");

}  // namespace

std::unique_ptr<X11Backend> X11Backend::start(X11Connection& keyboard) {
  // The clipboard has a connection of its own, so that its blocking reads never hold up the
  // keyboard's events, and the other way round.
  auto pasteboard = X11Pasteboard::open("");
  if (!pasteboard) {
    std::fprintf(
        stderr, "ravelstash: %s\n",
        translate("X11Backend", "the X server lacks what the program needs (see the log)").c_str());
    return nullptr;
  }
  kLog.info("Clipboard: X11");
  return std::unique_ptr<X11Backend>(new X11Backend(keyboard, std::move(pasteboard)));
}

// Members are initialised in the order the class declares them, not in this list's order:
// pasteboard_ must be declared before the three watchers that read its descriptors.
X11Backend::X11Backend(X11Connection& keyboard, std::unique_ptr<X11Pasteboard> pasteboard)
    : keyboard_(keyboard),
      pasteboard_(std::move(pasteboard)),
      hotkeys_(std::make_unique<X11HotkeyService>(keyboard)),
      layout_(std::make_unique<X11KeyboardLayout>(keyboard)),
      input_(std::make_unique<X11InputSynthesizer>(keyboard)),
      workspace_(std::make_unique<X11Workspace>(keyboard)),
      pasteboardEvents_(std::make_unique<QtFdWatcher>(pasteboard_->fileDescriptor(),
                                                      [this] { pasteboard_->processEvents(); })),
      captures_(std::make_unique<QtFdWatcher>(pasteboard_->captureDescriptor(),
                                              [this] { pasteboard_->deliverCaptures(); })),
      selectionCaptures_(
          std::make_unique<QtFdWatcher>(pasteboard_->primary().captureDescriptor(),
                                        [this] { pasteboard_->primary().deliverCaptures(); })),
      keyboardEvents_(std::make_unique<QtFdWatcher>(keyboard.fileDescriptor(),
                                                    [this] { keyboard_.processEvents(); })) {}

// The watchers first, then the services in reverse order of making.
X11Backend::~X11Backend() {
  // The callbacks use pasteboard_ and keyboard_, so the watchers must go while both still exist.
  keyboardEvents_.reset();
  selectionCaptures_.reset();
  captures_.reset();
  pasteboardEvents_.reset();
  workspace_.reset();
  input_.reset();
  layout_.reset();
  // pasteboard_ goes after this body, with the remaining members.
  hotkeys_.reset();
}

BackendServices X11Backend::services() {
  X11Workspace& workspace = *workspace_;
  // Compositing is sampled once per call, so a compositor started later doesn't change a result
  // already handed out. The fields left out keep their defaults: Qt's screens, the toolkit's
  // placement and the tray.
  return {*pasteboard_,
          *layout_,
          *hotkeys_,
          *input_,
          workspace,
          workspace.compositorRunning(),
          [&workspace](std::uint64_t window) {
            // X window ids have at most 32 bits, so the narrowing loses nothing.
            workspace.floatOnAllDesktops(static_cast<xcb_window_t>(window));
          }};
}

}  // namespace ravelstash
