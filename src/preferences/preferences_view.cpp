/*
 * Turns stored settings and facts polled from the system into the state and texts of the settings
 * form, and passes the form's actions on to the settings, the shortcut recorder or the desktop.
 * Settings are read through the shared Settings object at each call, while login item and input
 * access are copies that refreshStatus renews. Between appear and disappear a repeating task keeps
 * those copies current. A shortcut kept by the desktop changes the button's title, tooltip and
 * action together.
 */
#include "preferences/preferences_view.h"

#include <algorithm>

#include "platform/input_synthesizer.h"
#include "platform/login_items.h"
#include "platform/translate.h"
#include "settings/settings.h"
#include "shortcut/shortcut_recorder.h"

namespace ravelstash {
namespace {

// Keep these ascending: sizeOptions sorts only after it has added a value.
constexpr std::int64_t kSizeOptions[] = {1, 5, 10, 20, 50, 100};

}  // namespace

// The services are copied, but the references among them are not: what they refer to must outlive
// the view, as must the settings and the recorder.
PreferencesView::PreferencesView(Settings& settings, PasteService& pasteService,
                                 ShortcutRecorder& recorder, PreferencesServices services)
    : settings_(settings), pasteService_(pasteService), recorder_(recorder), services_(services) {}

PreferencesView::~PreferencesView() = default;

void PreferencesView::appear() {
  refreshStatus();
  // A repeated call while the form is shown refreshes again but keeps the one timer. The callback
  // captures this, so the handle is a member and goes with the view.
  if (!statusRefreshTimer_) {
    statusRefreshTimer_ =
        services_.queue.repeat(kRefreshInterval, Seconds(0), [this] { refreshStatus(); });
  }
}

void PreferencesView::disappear() { statusRefreshTimer_.reset(); }

// Any login item status other than enabled shows as off. The error of the last launch-at-login
// change is left alone, so polling does not wipe it while it is being read.
void PreferencesView::refreshStatus() {
  accessibilityTrusted = services_.input.isTrusted();
  launchAtLoginEnabled = services_.loginItems.status() == LoginItemStatus::enabled;
}

// Both parts are needed: a trigger reported by the desktop and a way to open its settings. An
// empty trigger still counts as kept.
bool PreferencesView::shortcutKeptByDesktop() const {
  return settings_.desktopShortcut.get().has_value() && services_.configureShortcut;
}

std::string PreferencesView::shortcutButtonTitle() {
  // Recording comes first, so the prompt shows even if the desktop keeps the shortcut.
  if (recorder_.isRecording) return translate("PreferencesView", "Type shortcut\u2026");
  if (shortcutKeptByDesktop()) {
    const std::string& trigger = *settings_.desktopShortcut.get();
    // Empty means the desktop keeps the shortcut but has no trigger for it; an absent value never
    // gets here.
    return trigger.empty() ? translate("PreferencesView", "None") : trigger;
  }
  return KeyDisplay::shortcutDescription(settings_.hotkey, services_.layout, services_.glyphs);
}

std::string PreferencesView::shortcutButtonTooltip() const {
  if (shortcutKeptByDesktop()) {
    return translate("PreferencesView",
                     "The desktop keeps this shortcut: click to change it in its settings.");
  }
  // Both lists below must follow the placeholders' order: three modifiers, then the key that
  // cancels.
  const std::string text =
      translate("PreferencesView",
                "Click, then press a key combination including %1, %2 or %3. Press %4 to cancel.");
  // The keys as the profile names them.
  if (services_.glyphs == KeyDisplay::Glyphs::symbols) {
    return withArguments(text, {"\u2318", "\u2303", "\u2325", "\u238B"});
  }
  return withArguments(text, {"Ctrl", "Super", "Alt", "Esc"});
}

void PreferencesView::pressShortcutButton() {
  // A recording under way is stopped by the press even where the desktop keeps the shortcut, so it
  // cannot be left running.
  if (shortcutKeptByDesktop() && !recorder_.isRecording) {
    services_.configureShortcut();
  } else if (recorder_.isRecording) {
    recorder_.stop();
  } else {
    recorder_.start();
  }
}

std::vector<std::int64_t> PreferencesView::sizeOptions(std::int64_t current) {
  std::vector<std::int64_t> options(std::begin(kSizeOptions), std::end(kSizeOptions));
  // A stored size outside the presets is put in its place so the form can show it as chosen: 7
  // gives 1, 5, 7, 10, 20, 50, 100.
  if (std::find(options.begin(), options.end(), current) == options.end()) {
    options.push_back(current);
    std::sort(options.begin(), options.end());
  }
  return options;
}

std::vector<std::int64_t> PreferencesView::sizeOptions() const {
  return sizeOptions(settings_.maxItemSizeMB);
}

void PreferencesView::stepMaxItems(int by) {
  const std::int64_t current = settings_.maxItems;
  // Clamping the sum, not the step, also pulls in a stored value that was out of range: 48 plus 5
  // gives 50, 1 minus 1 gives 1, and 80 minus 1 gives 50.
  settings_.maxItems = std::clamp(current + by, kMinItems, kMaxItems);
}

void PreferencesView::setMaxItemSizeMB(std::int64_t megabytes) {
  settings_.maxItemSizeMB = megabytes;
}

std::string PreferencesView::autoPasteCaption() const {
  const std::string paste = services_.glyphs == KeyDisplay::Glyphs::symbols ? "\u2318V" : "Ctrl+V";
  return withArguments(translate("PreferencesView",
                                 "Types the paste keystroke into the window in front where the "
                                 "desktop allows it (see Permissions below). When off, selecting "
                                 "an item copies it and you press %1 yourself."),
                       {paste});
}

void PreferencesView::setAutoPaste(bool on) { settings_.autoPaste = on; }

void PreferencesView::setKeepClipboardContent(bool on) { settings_.keepClipboardContent = on; }

std::string PreferencesView::keepPinnedEntriesCaption() const {
  // It is the one setting that puts clipboard content on disk: say where it goes and who reads it.
  return translate("PreferencesView",
                   "Pinned entries are saved in a file only you can read; turning this off "
                   "deletes it.");
}

// Only the setting changes here; this call does not touch the file itself.
void PreferencesView::setKeepPinnedEntries(bool on) { settings_.keepPinnedEntries = on; }

std::string PreferencesView::selectionCaption() const {
  if (!services_.selectionAvailable) {
    return translate("PreferencesView",
                     "The selection is not available on this desktop: Ravelstash can neither "
                     "see nor set it here.");
  }
  return translate("PreferencesView",
                   "The selection is the text you select with the mouse, which the middle "
                   "button pastes. Images and files stay on the clipboard only.");
}

void PreferencesView::setRecordSelection(bool on) { settings_.recordSelection = on; }

void PreferencesView::setSyncSelection(bool on) { settings_.syncSelection = on; }

void PreferencesView::setLaunchAtLogin(bool on) {
  if (auto error = settings_.setLaunchAtLogin(on)) {
    launchAtLoginError =
        withArguments(translate("PreferencesView", "Could not update login item: %1"), {*error});
  } else {
    // A success clears the message of an earlier failure.
    launchAtLoginError = std::nullopt;
  }
  // What is in force, not what was asked: a refused or pending change leaves the toggle as is.
  launchAtLoginEnabled = services_.loginItems.status() == LoginItemStatus::enabled;
}

}  // namespace ravelstash
