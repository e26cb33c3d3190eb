// Shared set-up of the panel tests: the real store, monitor and paste service on fakes, one
// screen with the pointer in its middle, and the controller with a fake window.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "../paste/paste_fixture.h"
#include "capture/clipboard_monitor.h"
#include "capture/history_store.h"
#include "panel/history_panel_controller.h"
#include "paste/paste_service.h"
#include "settings/settings.h"
#include "support/fake_defaults_store.h"
#include "support/fake_input_synthesizer.h"
#include "support/fake_key_event_monitor.h"
#include "support/fake_keyboard_layout.h"
#include "support/fake_log.h"
#include "support/fake_login_items.h"
#include "support/fake_main_queue.h"
#include "support/fake_panel_window.h"
#include "support/fake_screens.h"
#include "support/fake_workspace.h"
#include "support/image_fixtures.h"

namespace ravelstash {

// Stored virtual key codes the panel answers.
namespace keys {
inline constexpr std::uint16_t kReturn = 36;
inline constexpr std::uint16_t kDelete = 51;
inline constexpr std::uint16_t kEscape = 53;
inline constexpr std::uint16_t kEnter = 76;
inline constexpr std::uint16_t kForwardDelete = 117;
inline constexpr std::uint16_t kDown = 125;
inline constexpr std::uint16_t kUp = 126;
inline constexpr std::uint16_t kDigitThree = 20;
}  // namespace keys

class PanelFixture : public PasteFixture {
 protected:
  // A desktop of 1920 by 1080 with a 40-point dock below and a 30-point bar above.
  static constexpr Screen kScreen{{0, 0, 1920, 1080}, {0, 40, 1920, 1010}};
  static constexpr WindowRef kEditor{7};

  PanelFixture() {
    screens_.all = {kScreen};
    screens_.main = kScreen;
    screens_.pointer = {500, 500};
    workspace_.front = kEditor;
  }

  // Copies "1" to "count" in another program, so the newest entry is the text of `count`.
  void fill(int count) {
    store_.items = {};
    for (int i = 1; i <= count; ++i) copy(std::to_string(i));
  }
  void copy(const std::string& text) { copy(FakePasteboard::Item{{"UTF8_STRING", text}}); }
  void copy(FakePasteboard::Item offer) {
    pasteboard_.setContents({std::move(offer)});
    monitor_.checkForChanges();
    queue_.runPending();  // the capture
  }
  // A copy of an HTML text and one of an image, as the plain-text tests choose them.
  void copyHtml() { copy(FakePasteboard::Item{{"text/html", "<p>rich <i>only</i></p>"}}); }
  void copyImage() {
    const auto png = fixtures::png(4, 4);
    copy(FakePasteboard::Item{{"image/png", std::string(png.begin(), png.end())}});
  }
  // The types the clipboard offers now.
  std::vector<std::string> clipboardTypes() {
    auto items = pasteboard_.pasteboardItems();
    return items.empty() ? std::vector<std::string>{} : items[0]->types();
  }
  static std::vector<std::string> plainTextTypes() {
    return {"UTF8_STRING", "text/plain;charset=utf-8", "text/plain", "STRING"};
  }

  std::string text(std::size_t position) const {
    return std::string(store_.items.get().at(position).representations()[0][0].data.view());
  }
  std::string clipboardText() {
    auto items = pasteboard_.pasteboardItems();
    if (items.empty()) return "";
    auto data = items[0]->dataForType("UTF8_STRING", 1 << 20);
    return data ? std::string(data->view()) : "";
  }

  bool press(std::uint16_t keyCode, std::string characters = "", std::uint32_t flags = 0) {
    return keys_.press({keyCode, flags, std::move(characters), std::nullopt});
  }

  std::optional<std::int64_t> selection() { return panel_->viewModel().selectedIndex.get(); }
  FakePanelWindow& window() { return *window_; }

  FakeScreens screens_;
  FakeKeyEventMonitor keys_;
  FakePanelWindow* window_ = nullptr;
  std::optional<HistoryPanelController> panel_{
      std::in_place,
      store_,
      settings_,
      paste_,
      monitor_,
      PanelServices{
          .makeWindow =
              [this](const PanelContent& content, PanelWindowDelegate& delegate) {
                auto made = std::make_unique<FakePanelWindow>(content, delegate);
                window_ = made.get();
                return made;
              },
          .screens = screens_,
          .workspace = workspace_,
          .input = input_,
          .keyEvents = keys_,
          .queue = queue_,
      }};
};

}  // namespace ravelstash
