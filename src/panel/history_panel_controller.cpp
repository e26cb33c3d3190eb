#include "panel/history_panel_controller.h"

#include <algorithm>
#include <utility>

#include "capture/clipboard_monitor.h"
#include "capture/history_store.h"
#include "platform/input_synthesizer.h"
#include "platform/screens.h"
#include "settings/settings.h"

namespace ravelstash {
namespace {

// Stored virtual key codes of the keys the panel answers whatever modifiers are held.
constexpr std::uint16_t kReturnKey = 36;
constexpr std::uint16_t kDeleteKey = 51;  // Backspace
constexpr std::uint16_t kEscapeKey = 53;
constexpr std::uint16_t kEnterKey = 76;  // on the keypad
constexpr std::uint16_t kForwardDeleteKey = 117;
constexpr std::uint16_t kDownArrowKey = 125;
constexpr std::uint16_t kUpArrowKey = 126;

// Modifiers that turn a digit into another program's shortcut; Shift, Caps Lock, Fn and the
// keypad flag do not, so keypad digits pick too.
constexpr std::uint32_t kShortcutModifiers =
    modifier_flags::kControl | modifier_flags::kOption | modifier_flags::kCommand;

// The keys 1 to 9 pick the first nine entries and 0 the tenth.
constexpr std::int64_t kDigitZeroPosition = 9;

}  // namespace

HistoryPanelController::HistoryPanelController(HistoryStore& store, Settings& settings,
                                               PasteService& pasteService,
                                               ClipboardMonitor& monitor, PanelServices services)
    : store_(store),
      settings_(settings),
      pasteService_(pasteService),
      monitor_(monitor),
      screens_(services.screens),
      workspace_(services.workspace),
      input_(services.input),
      keyEvents_(services.keyEvents),
      pendingSteps_(services.queue) {
  // The window and its content die with the controller (they are its last member), so the
  // callbacks may hold it directly.
  panel_ = services.makeWindow(
      PanelContent{
          .store = store_,
          .viewModel = viewModel_,
          .onSelect = [this](const ClipboardItem& item) { select(item); },
          .onDelete = [this](const ClipboardItem& item) { deleteItem(item); },
          .onClearAll = [this] { clearAll(); },
          .onPastePlainText =
              [this](const ClipboardItem& item) { select(item, PasteService::Form::plainText); },
      },
      *this);
  store_.items.publisher()
      .dropFirst()
      .sink([this](const std::vector<ClipboardItem>& next) { keepSelection(next); })
      .store(cancellables_);
}

void HistoryPanelController::keepSelection(const std::vector<ClipboardItem>& next) {
  // A capture that lands while the panel is open puts its entry in front: the highlight stays
  // on the entry the user has in hand, so Return never chooses one that slid under it.
  const auto& current = store_.items.get();
  const auto selected = viewModel_.selectedIndex.get();
  if (!panel_ || !panel_->isVisible() || next.size() <= current.size() || !selected ||
      *selected < 0 || *selected >= static_cast<std::int64_t>(current.size())) {
    return;
  }
  const Uuid& id = current[static_cast<std::size_t>(*selected)].id();
  const auto found = std::find_if(next.begin(), next.end(),
                                  [&](const ClipboardItem& entry) { return entry.id() == id; });
  if (found != next.end()) viewModel_.selectedIndex = found - next.begin();
}

void HistoryPanelController::toggle() {
  if (panel_->isVisible()) {
    hide();
  } else {
    show();
  }
}

void HistoryPanelController::show() {
  monitor_.checkForChanges();  // so that a copy made just now is listed
  targetApp_ = workspace_.frontmostWindow();
  viewModel_.selectedIndex =
      store_.items.get().empty() ? std::nullopt : std::optional<std::int64_t>(0);
  viewModel_.lastHoverLocation.reset();
  viewModel_.canAutoPaste = settings_.autoPaste && input_.isTrusted();
  fitToContent(false);
  position();
  installKeyMonitor();
  panel_->makeKeyAndOrderFront();
  // The content measures its new rows only after a layout pass.
  later([this] {
    if (!panel_->isVisible()) return;
    fitToContent(false);
    position();
  });
}

void HistoryPanelController::hide() {
  removeKeyMonitor();
  panel_->orderOut();
  targetApp_.reset();
}

void HistoryPanelController::windowDidResignKey() { hide(); }

void HistoryPanelController::position() {
  const Point p = screens_.mouseLocation();
  std::optional<Screen> screen;
  for (const Screen& candidate : screens_.screens()) {
    if (candidate.frame.contains(p)) {
      screen = candidate;
      break;
    }
  }
  if (!screen) screen = screens_.mainScreen();
  if (!screen) return;  // no screen at all: the panel stays where it was

  const Rect v = screen->visibleFrame;
  const Rect frame = panel_->frame();
  const double w = frame.width;
  const double h = frame.height;

  double x = p.x + kPointerGap;
  if (v.maxX() < p.x + kPointerGap + w) x = p.x - kPointerGap - w;
  double y = p.y - kPointerGap - h;
  if (y < v.minY()) y = p.y + kPointerGap;

  // A panel larger than the visible frame sits at its left or bottom edge.
  x = std::clamp(x, v.minX(), std::max(v.minX(), v.maxX() - w));
  y = std::clamp(y, v.minY(), std::max(v.minY(), v.maxY() - h));
  panel_->setFrameOrigin({x, y});
}

void HistoryPanelController::fitToContent(bool keepingTopEdge) {
  const double height = panel_->fittingHeight();
  if (!(height > 0)) return;  // nothing measured yet: keep the previous size
  std::optional<Point> topLeft;
  if (keepingTopEdge) {
    const Rect frame = panel_->frame();
    topLeft = Point{frame.minX(), frame.maxY()};
  }
  panel_->setContentSize(PanelWindow::kWidth, height);
  if (topLeft) panel_->setFrameTopLeftPoint(*topLeft);  // grows or shrinks at the bottom
  panel_->invalidateShadow();
}

void HistoryPanelController::later(std::function<void()> step) {
  pendingSteps_.post(std::move(step));
}

void HistoryPanelController::installKeyMonitor() {
  if (keyEventMonitor_) return;
  keyEventMonitor_ = keyEvents_.addLocalMonitor([this](const KeyEvent& event) {
    // Keys meant for another window of this program pass untouched.
    if (!panel_->isKeyWindow()) return false;
    return handleKeyDown(event);
  });
}

void HistoryPanelController::removeKeyMonitor() { keyEventMonitor_.reset(); }

bool HistoryPanelController::handleKeyDown(const KeyEvent& event) {
  const auto count = static_cast<std::int64_t>(store_.items.get().size());
  // The highlighted position when it names an entry.
  const auto selected = [&]() -> std::optional<std::int64_t> {
    const auto index = viewModel_.selectedIndex.get();
    if (index && *index >= 0 && *index < count) return index;
    return std::nullopt;
  };

  // By meaning, not position: the panel's keys must do what their labels say on any keymap.
  switch (event.meaning()) {
    case kDownArrowKey:
      moveSelection(+1);
      return true;
    case kUpArrowKey:
      moveSelection(-1);
      return true;
    case kReturnKey:
    case kEnterKey:
      if (const auto index = selected()) {
        select(store_.items.get()[*index], event.modifierFlags & modifier_flags::kShift
                                               ? PasteService::Form::plainText
                                               : PasteService::Form::asCaptured);
      }
      return true;
    case kDeleteKey:
    case kForwardDeleteKey:
      if (const auto index = selected()) deleteItem(store_.items.get()[*index]);
      return true;
    case kEscapeKey:
      hide();
      return true;
    default:
      break;
  }

  if (event.modifierFlags & kShortcutModifiers) return false;
  // Of single characters only the ASCII digits read as a number; anything longer, such as a
  // digit with a combining mark, is no pick.
  const std::string& typed = event.characters;
  if (typed.size() != 1 || typed[0] < '0' || typed[0] > '9') return false;
  const std::int64_t digit = typed[0] - '0';
  const std::int64_t position = digit == 0 ? kDigitZeroPosition : digit - 1;
  if (position < count) select(store_.items.get()[position]);
  return true;
}

void HistoryPanelController::moveSelection(int by) {
  const auto count = static_cast<std::int64_t>(store_.items.get().size());
  if (count == 0) return;
  const std::int64_t current = viewModel_.selectedIndex.get().value_or(by > 0 ? -1 : 0);
  // Wrapping the current position first keeps a stale, huge index from overflowing.
  const auto wrap = [count](std::int64_t value) { return (value % count + count) % count; };
  viewModel_.selectedIndex = wrap(wrap(current) + by);
}

void HistoryPanelController::select(ClipboardItem item, PasteService::Form form) {
  // An image has no plain text: the panel stays open for another choice.
  if (form == PasteService::Form::plainText && !item.hasPlainText()) {
    workspace_.beep();
    return;
  }
  const auto target = targetApp_;  // hiding forgets it
  hide();
  pasteService_.copyAndPaste(item, target, form);
}

void HistoryPanelController::deleteItem(ClipboardItem item) {
  const auto& before = store_.items.get();
  const auto found = std::find_if(before.begin(), before.end(), [&](const ClipboardItem& entry) {
    return entry.id() == item.id();
  });
  const std::optional<std::int64_t> position =
      found == before.end() ? std::nullopt : std::optional<std::int64_t>(found - before.begin());

  store_.remove(item.id());

  const auto count = static_cast<std::int64_t>(store_.items.get().size());
  if (count == 0) {
    viewModel_.selectedIndex = std::nullopt;
  } else if (position) {
    viewModel_.selectedIndex = std::min(*position, count - 1);
  }
  later([this] { fitToContent(true); });
}

void HistoryPanelController::clearAll() {
  store_.items = {};
  viewModel_.selectedIndex = std::nullopt;
  later([this] { fitToContent(true); });
}

}  // namespace ravelstash
