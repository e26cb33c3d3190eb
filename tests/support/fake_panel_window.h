// FakePanelWindow: a panel window that keeps its frame and focus in fields, records what was
// done to it, and measures its content at a height tests set.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "panel/panel_window.h"

namespace ravelstash {

class FakePanelWindow : public PanelWindow {
 public:
  FakePanelWindow(PanelContent content, PanelWindowDelegate& delegate)
      : content(std::move(content)), delegate_(delegate) {}

  bool isVisible() override { return visible; }
  bool isKeyWindow() override { return key; }
  Rect frame() override { return frameRect; }

  void setContentSize(double width, double height) override {
    note("setContentSize");
    frameRect.width = width;
    frameRect.height = height;
  }
  void setFrameOrigin(Point bottomLeft) override {
    note("setFrameOrigin");
    frameRect.x = bottomLeft.x;
    frameRect.y = bottomLeft.y;
  }
  void setFrameTopLeftPoint(Point topLeft) override {
    note("setFrameTopLeftPoint");
    frameRect.x = topLeft.x;
    frameRect.y = topLeft.y - frameRect.height;
  }
  void invalidateShadow() override { note("invalidateShadow"); }
  void makeKeyAndOrderFront() override {
    note("makeKeyAndOrderFront");
    visible = true;
    key = true;
  }
  void orderOut() override {
    note("orderOut");
    visible = false;
    key = false;
  }
  double fittingHeight() override {
    note("fittingHeight");
    return contentHeight;
  }

  // Another window takes the keyboard.
  void resignKey() {
    key = false;
    delegate_.windowDidResignKey();
  }

  PanelContent content;
  Rect frameRect{0, 0, kWidth, kInitialHeight};
  bool visible = false;
  bool key = false;
  double contentHeight = kInitialHeight;
  // Every operation that measures or changes the window, by name, in order.
  std::vector<std::string> calls;
  // Runs as each recorded operation starts, to look at the rest of the program at that moment.
  std::function<void(std::string_view)> onCall;

 private:
  void note(std::string_view call) {
    calls.emplace_back(call);
    if (onCall) onCall(call);
  }

  PanelWindowDelegate& delegate_;
};

}  // namespace ravelstash
