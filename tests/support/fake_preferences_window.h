// FakePreferencesWindow: a settings window that records what its controller did to it.
#pragma once

#include <string>
#include <vector>

#include "preferences/preferences_window.h"

namespace ravelstash {

// Stands in for the real window by keeping its state in public fields. Controller calls that
// change the window are logged by name in one ordered list, with a null view logged as
// "clearContent", so tests can check sequence as well as result. Closing runs the other way, from
// window to delegate.
class FakePreferencesWindow : public PreferencesWindow {
 public:
  FakePreferencesWindow(std::string title, PreferencesWindowDelegate& delegate)
      : title(std::move(title)), delegate(delegate) {}

  bool isKeyWindow() override { return key; }
  void setContent(PreferencesView* view) override {
    content = view;
    calls.push_back(view ? "setContent" : "clearContent");
  }
  void center() override { calls.push_back("center"); }
  void activate() override { calls.push_back("activate"); }
  void makeKeyAndOrderFront() override {
    key = true;
    calls.push_back("makeKeyAndOrderFront");
  }

  // The user closes the window.
  void close() {
    // Cleared before the delegate hears of it, so a delegate that asks `isKeyWindow` meanwhile
    // gets false. The content stays set until the controller clears it.
    key = false;
    delegate.windowWillClose();
  }

  std::string title;
  // Held by reference, so the delegate must outlive this window.
  PreferencesWindowDelegate& delegate;
  PreferencesView* content = nullptr;
  bool key = false;
  std::vector<std::string> calls;
};

}  // namespace ravelstash
