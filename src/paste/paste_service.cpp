#include "paste/paste_service.h"

#include "capture/clipboard_monitor.h"
#include "capture/history_store.h"
#include "capture/plain_text.h"
#include "paste/paste_keystroke_choice.h"
#include "platform/input_synthesizer.h"
#include "platform/log.h"
#include "platform/pasteboard.h"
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
// Insert (Help on the layout the key codes come from) types nothing, so no layout moves it.
constexpr std::uint16_t kInsertKey = 114;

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
  // The window that gets the keystroke is the one in front now, after the activation.
  const std::optional<WindowRef> front = services_.workspace.frontmostWindow();
  const std::vector<std::string> classNames =
      front ? services_.workspace.windowClassNames(*front) : std::vector<std::string>{};
  const PasteKeystroke keystroke = choosePasteKeystroke(classNames, settings_.pasteKeystrokes());
  const std::string windowClass =
      classNames.empty() ? "unknown" : "\"" + loggableText(classNames.back(), 64) + '"';
  kLog.debug("Pasting with " + std::string(pasteKeystrokeName(keystroke)) +
             " into a window of class " + windowClass);

  bool posted = false;
  switch (keystroke) {
    case PasteKeystroke::ctrlV:
    case PasteKeystroke::ctrlShiftV: {
      const std::uint16_t vKey = KeyDisplay::keyCode("v", services_.layout).value_or(kFallbackVKey);
      const std::uint32_t shift =
          keystroke == PasteKeystroke::ctrlShiftV ? modifier_flags::kShift : 0;
      posted = services_.input.postKeyStroke(vKey, modifier_flags::kCommand | shift);
      break;
    }
    case PasteKeystroke::shiftInsert:
      // Shift+Insert pastes the primary selection: it must hold the entry too.
      if (!monitor_.pasteboard().offerClipboardAsPrimary()) {
        kLog.error("Could not offer the item as the primary selection; not pasting");
        return;
      }
      posted = services_.input.postKeyStroke(kInsertKey, modifier_flags::kShift);
      break;
  }
  if (!posted) {
    if (keystroke == PasteKeystroke::ctrlV) {
      kLog.error("Failed to create synthetic \u2318V event");
    } else {
      kLog.error("Failed to create synthetic " + std::string(pasteKeystrokeName(keystroke)) +
                 " event");
    }
  }
}

}  // namespace ravelstash
