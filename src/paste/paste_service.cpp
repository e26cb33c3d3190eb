#include "paste/paste_service.h"

#include "capture/clipboard_monitor.h"
#include "capture/history_store.h"
#include "capture/plain_text.h"
#include "platform/input_synthesizer.h"
#include "platform/log.h"
#include "settings/settings.h"
#include "shortcut/key_display.h"

namespace ravelstash {
namespace {

constexpr Logger kLog("paste");

// Long enough for the key that chose the entry to come up; the first check usually passes.
constexpr Seconds kFirstCheckDelay{0.12};
constexpr Seconds kCheckInterval{0.05};
// A user still holding a modifier after this gets the paste anyway, with the modifier
// released for it.
constexpr Seconds kDeadline{1.0};
constexpr std::uint32_t kHoldingModifiers = modifier_flags::kShift | modifier_flags::kControl |
                                            modifier_flags::kOption | modifier_flags::kCommand;
// The V key position, for layouts where no key types "v".
constexpr std::uint16_t kFallbackVKey = 9;

}  // namespace

PasteService::PasteService(ClipboardMonitor& monitor, HistoryStore& store, Settings& settings,
                           const PasteServices& services)
    : monitor_(monitor),
      store_(store),
      settings_(settings),
      services_(services),
      pendingChecks_(services.queue) {}

void PasteService::copyToPasteboard(const ClipboardItem& item) {
  monitor_.writeBack(item.representations());
  store_.moveToFront(item.id());
}

bool PasteService::copyPlainTextToPasteboard(const ClipboardItem& item) {
  const auto text = item.plainText(monitor_.decoders().richText);
  if (!text) {
    services_.workspace.beep();
    return false;
  }
  monitor_.writeBack({plain_text::representations(*text)});
  store_.moveToFront(item.id());
  return true;
}

void PasteService::copyAndPaste(const ClipboardItem& item, std::optional<WindowRef> target,
                                Form form) {
  if (form == Form::plainText) {
    if (!copyPlainTextToPasteboard(item)) return;
  } else {
    copyToPasteboard(item);
  }
  if (!settings_.autoPaste) return;
  if (!services_.input.isTrusted()) {
    kLog.info("Auto-paste on but Accessibility not granted; item copied only");
    return;
  }
  if (target && !services_.workspace.isActive(*target)) services_.workspace.activate(*target);
  const auto deadline = services_.queue.now() +
                        std::chrono::duration_cast<std::chrono::steady_clock::duration>(kDeadline);
  schedulePaste(deadline, kFirstCheckDelay);
}

void PasteService::schedulePaste(Deadline deadline, Seconds delay) {
  pendingChecks_.postAfter(delay, [this, deadline] {
    const bool held = (services_.input.currentModifierFlags() & kHoldingModifiers) != 0;
    if (held && services_.queue.now() < deadline) {
      schedulePaste(deadline, kCheckInterval);
      return;
    }
    postCommandV();
  });
}

void PasteService::postCommandV() {
  const std::uint16_t vKey = KeyDisplay::keyCode("v", services_.layout).value_or(kFallbackVKey);
  if (!services_.input.postKeyStroke(vKey, modifier_flags::kCommand)) {
    kLog.error("Failed to create synthetic \u2318V event");
  }
}

}  // namespace ravelstash
