#include "panel/history_panel_controller.h"

#include <algorithm>
#include <utility>

#include "capture/clipboard_monitor.h"
#include "capture/history_store.h"
#include "capture/search_text.h"
#include "capture/text_preview.h"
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

// The P key's place, for Ctrl+P on keymaps whose P types no Latin letter.
constexpr std::uint16_t kPKey = 35;

// The row a digit picks, or absent when `typed` is no single ASCII digit. Anything longer, such
// as a digit with a combining mark, is no pick.
std::optional<std::int64_t> digitPosition(const std::string& typed) {
  if (typed.size() != 1 || typed[0] < '0' || typed[0] > '9') return std::nullopt;
  const std::int64_t digit = typed[0] - '0';
  return digit == 0 ? kDigitZeroPosition : digit - 1;
}

bool isPinKey(const KeyEvent& event) {
  using namespace modifier_flags;
  if ((event.modifierFlags & (kShortcutModifiers | kShift)) != kCommand) return false;
  const std::string& typed = event.characters;
  const bool latin = typed.size() == 1 && static_cast<unsigned char>(typed[0]) < 0x80;
  return latin ? (typed == "p" || typed == "P") : event.keyCode == kPKey;
}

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
          .viewModel = viewModel_,
          .onSelect = [this](const ClipboardItem& item) { select(item); },
          .onDelete = [this](const ClipboardItem& item) { deleteItem(item); },
          .onClearAll = [this] { clearAll(); },
          .onPastePlainText =
              [this](const ClipboardItem& item) { select(item, PasteService::Form::plainText); },
          .onTogglePin = [this](const ClipboardItem& item) { togglePin(item); },
          .onClearFilter = [this] { setFilter({}); },
      },
      *this);
  viewModel_.rows = rowsFor(store_.items.get(), store_.pinned.get(), {});
  // Delivered before they are stored: each change is listed with the other's current value.
  store_.items.publisher()
      .dropFirst()
      .sink(
          [this](const std::vector<ClipboardItem>& next) { updateRows(next, store_.pinned.get()); })
      .store(cancellables_);
  store_.pinned.publisher()
      .dropFirst()
      .sink([this](const std::vector<Uuid>& next) { updateRows(store_.items.get(), next); })
      .store(cancellables_);
}

std::vector<PanelRow> HistoryPanelController::rowsFor(const std::vector<ClipboardItem>& entries,
                                                      const std::vector<Uuid>& pins,
                                                      std::string_view filter) {
  const auto words = search_text::words(filter);
  std::vector<PanelRow> rows;
  for (ClipboardItem& entry : HistoryStore::pinnedFirst(entries, pins)) {
    if (!entry.searchText().matches(words)) continue;
    const bool pinned = std::find(pins.begin(), pins.end(), entry.id()) != pins.end();
    rows.push_back({std::move(entry), pinned});
  }
  return rows;
}

void HistoryPanelController::updateRows(const std::vector<ClipboardItem>& entries,
                                        const std::vector<Uuid>& pins) {
  const auto& before = viewModel_.rows.get();
  const auto selected = viewModel_.selectedIndex.get();
  std::optional<Uuid> held;
  if (selected && *selected >= 0 && *selected < static_cast<std::int64_t>(before.size())) {
    held = before[static_cast<std::size_t>(*selected)].item.id();
  }
  auto rows = rowsFor(entries, pins, viewModel_.filter.get());
  std::optional<std::int64_t> position;
  if (held) {
    const auto found = std::find_if(rows.begin(), rows.end(),
                                    [&](const PanelRow& row) { return row.item.id() == *held; });
    if (found != rows.end()) position = found - rows.begin();
  }
  viewModel_.rows = std::move(rows);
  if (panel_ && panel_->isVisible() && position && position != selected) {
    viewModel_.selectedIndex = position;
  }
}

void HistoryPanelController::setFilter(std::string text) {
  const bool changed = text != viewModel_.filter.get();
  viewModel_.filter = std::move(text);
  viewModel_.rows = rowsFor(store_.items.get(), store_.pinned.get(), viewModel_.filter.get());
  viewModel_.selectedIndex =
      viewModel_.rows.get().empty() ? std::nullopt : std::optional<std::int64_t>(0);
  if (changed && panel_->isVisible()) later([this] { fitToContent(true); });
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
  setFilter({});  // lists every entry, the first one highlighted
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
  const auto& rows = viewModel_.rows.get();
  const auto count = static_cast<std::int64_t>(rows.size());
  const std::string& filter = viewModel_.filter.get();
  const bool filtering = !filter.empty();
  // The highlighted row when it names an entry.
  const auto selected = [&]() -> const ClipboardItem* {
    const auto index = viewModel_.selectedIndex.get();
    if (index && *index >= 0 && *index < count) return &rows[static_cast<std::size_t>(*index)].item;
    return nullptr;
  };
  const auto pick = [&](std::int64_t position) {
    if (position < count) select(rows[static_cast<std::size_t>(position)].item);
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
      if (const ClipboardItem* item = selected()) {
        select(*item, event.modifierFlags & modifier_flags::kShift
                          ? PasteService::Form::plainText
                          : PasteService::Form::asCaptured);
      }
      return true;
    case kDeleteKey:
      // Backspace edits a filter being typed; otherwise it deletes, as Delete always does.
      if (filtering) {
        setFilter(
            std::string(text_preview::prefix(filter, text_preview::characterCount(filter) - 1)));
        return true;
      }
      [[fallthrough]];
    case kForwardDeleteKey:
      if (const ClipboardItem* item = selected()) deleteItem(*item);
      return true;
    case kEscapeKey:
      if (filtering) {
        setFilter({});
      } else {
        hide();
      }
      return true;
    default:
      break;
  }

  if (isPinKey(event)) {
    if (const ClipboardItem* item = selected()) togglePin(*item);
    return true;
  }
  const std::uint32_t held = event.modifierFlags & kShortcutModifiers;
  const auto digit = digitPosition(event.characters);
  // Alt with a digit picks whether or not a filter is typed, the digit alone only while none
  // is: then it is part of the filter.
  if (digit && held == modifier_flags::kOption) {
    pick(*digit);
    return true;
  }
  if (held) return false;
  if (digit && !filtering) {
    pick(*digit);
    return true;
  }
  // A filter does not start with a space: it would match everything and show as nothing.
  const bool blank = search_text::words(event.characters).empty();
  if (search_text::isTypedText(event.characters) && (filtering || !blank)) {
    setFilter(filter + event.characters);
    return true;
  }
  return false;
}

void HistoryPanelController::moveSelection(int by) {
  const auto count = static_cast<std::int64_t>(viewModel_.rows.get().size());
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
  const auto& before = viewModel_.rows.get();
  const auto found = std::find_if(before.begin(), before.end(),
                                  [&](const PanelRow& row) { return row.item.id() == item.id(); });
  const std::optional<std::int64_t> position =
      found == before.end() ? std::nullopt : std::optional<std::int64_t>(found - before.begin());

  store_.remove(item.id());

  // The highlight goes to the deleted entry's place.
  const auto count = static_cast<std::int64_t>(viewModel_.rows.get().size());
  if (count == 0) {
    viewModel_.selectedIndex = std::nullopt;
  } else if (position) {
    viewModel_.selectedIndex = std::min(*position, count - 1);
  }
  later([this] { fitToContent(true); });
}

void HistoryPanelController::clearAll() {
  store_.clearUnpinned();
  viewModel_.selectedIndex =
      viewModel_.rows.get().empty() ? std::nullopt : std::optional<std::int64_t>(0);
  later([this] { fitToContent(true); });
}

void HistoryPanelController::togglePin(ClipboardItem item) {
  if (store_.isPinned(item.id())) {
    store_.unpin(item.id());
  } else {
    store_.pin(item.id());
  }
  later([this] { fitToContent(true); });  // a pin's mark may change the row's height
}

}  // namespace ravelstash
