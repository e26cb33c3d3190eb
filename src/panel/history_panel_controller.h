// HistoryPanelController: opens, places, sizes and closes the history panel, remembers the
// window to paste into, handles the panel's keys and carries out its choose, delete and clear.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "capture/clipboard_item.h"
#include "panel/panel_view_model.h"
#include "panel/panel_window.h"
#include "paste/paste_service.h"
#include "platform/deferred_work.h"
#include "platform/key_event_monitor.h"
#include "platform/workspace.h"
#include "settings/observable.h"

namespace ravelstash {

class ClipboardMonitor;
class HistoryStore;
class InputSynthesizer;
class Screens;
class Settings;

struct PanelServices {
  PanelWindowFactory makeWindow;
  Screens& screens;
  Workspace& workspace;
  InputSynthesizer& input;
  KeyEventMonitor& keyEvents;
  MainQueue& queue;
};

class HistoryPanelController : public PanelWindowDelegate {
 public:
  // Gap between the pointer and the panel's nearest corner, so the pointer never covers it.
  static constexpr double kPointerGap = 8;

  // Makes the view model and, through `services.makeWindow`, the hidden panel.
  HistoryPanelController(HistoryStore& store, Settings& settings, PasteService& pasteService,
                         ClipboardMonitor& monitor, PanelServices services);
  HistoryPanelController(const HistoryPanelController&) = delete;
  HistoryPanelController& operator=(const HistoryPanelController&) = delete;

  // The rows listed for `entries` and `pins` under `filter` (as typed).
  static std::vector<PanelRow> rowsFor(const std::vector<ClipboardItem>& entries,
                                       const std::vector<Uuid>& pins, std::string_view filter);

  // Hides the panel when it is visible, shows it otherwise.
  void toggle();

  // Shows the panel next to the pointer with the newest entry selected, taking the keyboard,
  // and remembers the window in front as the paste target.
  void show();

  // Hides the panel; nothing is pasted.
  void windowDidResignKey() override;

  PanelViewModel& viewModel() { return viewModel_; }

  // The window that was in front when the panel was shown; absent while it is hidden.
  std::optional<WindowRef> targetApp() const { return targetApp_; }

 private:
  void hide();
  // Lists `entries` with `pins` under the current filter. While the panel shows, the highlight
  // stays on the entry the user has in hand wherever it moves, so Return never chooses one that
  // slid under it; when that entry goes, the highlight stays at its place.
  void updateRows(const std::vector<ClipboardItem>& entries, const std::vector<Uuid>& pins);
  // Filters by `text` and highlights the first row shown.
  void setFilter(std::string text);
  void position();
  void fitToContent(bool keepingTopEdge);
  // Runs `step` on a later turn of the event loop, unless the controller is gone by then.
  void later(std::function<void()> step);

  void installKeyMonitor();
  void removeKeyMonitor();
  bool handleKeyDown(const KeyEvent& event);
  void moveSelection(int by);

  // Items are taken by value: the paste service and the store replace the list they came
  // from while using them.
  void select(ClipboardItem item, PasteService::Form form = PasteService::Form::asCaptured);
  // `delete` is a keyword.
  void deleteItem(ClipboardItem item);
  void clearAll();
  void togglePin(ClipboardItem item);

  HistoryStore& store_;
  Settings& settings_;
  PasteService& pasteService_;
  ClipboardMonitor& monitor_;
  Screens& screens_;
  Workspace& workspace_;
  InputSynthesizer& input_;
  KeyEventMonitor& keyEvents_;
  PanelViewModel viewModel_;
  std::optional<WindowRef> targetApp_;
  // Steps queued for a later turn; dropped with the controller.
  DeferredWork pendingSteps_;
  std::unique_ptr<KeyMonitorHandle> keyEventMonitor_;
  Cancellables cancellables_;
  // Last: destroyed first, while the view model and store its content observes still exist.
  std::unique_ptr<PanelWindow> panel_;
};

}  // namespace ravelstash
