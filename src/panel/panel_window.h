// PanelWindow: the history panel's floating window, as the panel controller drives it.
#pragma once

#include <functional>
#include <memory>

#include "platform/geometry.h"

namespace ravelstash {

class ClipboardItem;
class PanelViewModel;

// Told by the window about focus changes.
class PanelWindowDelegate {
 public:
  virtual ~PanelWindowDelegate() = default;

  // The window stopped having the keyboard (another window, of any program, took it).
  virtual void windowDidResignKey() = 0;
};

// What the window shows and where the content's actions go. The references and callbacks
// are valid for the window's whole life.
struct PanelContent {
  PanelViewModel& viewModel;
  std::function<void(const ClipboardItem&)> onSelect;
  std::function<void(const ClipboardItem&)> onDelete;
  // Clears every entry but the pinned ones.
  std::function<void()> onClearAll;
  // Choose the entry's plain text alone.
  std::function<void(const ClipboardItem&)> onPastePlainText;
  // Pins an unpinned entry, unpins a pinned one.
  std::function<void(const ClipboardItem&)> onTogglePin;
  // Empties the filter: every entry shows again.
  std::function<void()> onClearFilter;
};

// A frameless, always-on-top tool window on every desktop, without a taskbar entry, that takes
// the keyboard when shown without raising the rest of this program. All coordinates are in
// points with the origin at the bottom left of the primary screen; a frame's origin is its
// bottom-left corner. Implementations never call their delegate or the content's callbacks
// from their destructor.
class PanelWindow {
 public:
  // Every row is laid out for this width.
  static constexpr double kWidth = 380;
  // What the desktops' window rules find the panel by, in every language: its window's Wayland
  // app id and X11 window role. Its title is in the user's language.
  static constexpr const char* kWindowId = "ravelstash-panel";
  // Until the content has been measured.
  static constexpr double kInitialHeight = 200;

  virtual ~PanelWindow() = default;

  virtual bool isVisible() = 0;
  virtual bool isKeyWindow() = 0;
  virtual Rect frame() = 0;

  // Resizes keeping the bottom-left corner.
  virtual void setContentSize(double width, double height) = 0;
  virtual void setFrameOrigin(Point bottomLeft) = 0;
  virtual void setFrameTopLeftPoint(Point topLeft) = 0;
  // The shadow follows a changed shape.
  virtual void invalidateShadow() = 0;

  // Shows the window in front and gives it the keyboard.
  virtual void makeKeyAndOrderFront() = 0;
  virtual void orderOut() = 0;

  // Lays the content out if needed and returns the height it wants; 0 or less before it can
  // tell.
  virtual double fittingHeight() = 0;
};

// Makes the panel's window around its content, once, when the controller is made. The
// controller owns the result and is the window's delegate.
using PanelWindowFactory =
    std::function<std::unique_ptr<PanelWindow>(const PanelContent&, PanelWindowDelegate&)>;

}  // namespace ravelstash
