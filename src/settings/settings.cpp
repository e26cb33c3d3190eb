/*
 * Fills the saved preferences from a defaults store at construction, with a default for a value
 * that is absent or of the wrong type, and writes them back through the hook that a Published
 * property runs after storing. The paste keystrokes are only read, never written. The shared
 * instance is made from the services handed to useServices, which therefore has to run before the
 * first call of shared. Recording state and shortcut messages have no hook, so they last only as
 * long as the instance.
 */
#include "settings/settings.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <limits>
#include <vector>

#include "platform/defaults_store.h"
#include "platform/log.h"
#include "platform/login_items.h"

namespace ravelstash {
namespace {

// These strings are the names in the store: renaming one leaves the user's saved value unread, and
// the default applies.
constexpr const char* kMaxItemsKey = "maxItems";
constexpr const char* kMaxItemSizeKey = "maxItemSizeMB";
constexpr const char* kHotkeyKeyCodeKey = "hotkeyKeyCode";
constexpr const char* kHotkeyModifiersKey = "hotkeyModifiers";
constexpr const char* kAutoPasteKey = "autoPaste";
constexpr const char* kKeepClipboardContentKey = "keepClipboardContent";
constexpr const char* kKeepPinnedEntriesKey = "keepPinnedEntries";
constexpr const char* kRecordSelectionKey = "recordSelection";
constexpr const char* kSyncSelectionKey = "syncSelection";
constexpr const char* kPasteKeystrokesKey = "pasteKeystrokes";

const Logger kLog("settings");

// Skipped entries the log names; the rest are counted.
constexpr std::size_t kNamedSkips = 5;

constexpr std::int64_t kDefaultMaxItems = 10;
constexpr std::int64_t kDefaultMaxItemSizeMB = 20;

// Both stay null until useServices runs, which is how shared can tell that it was called too
// early.
struct Services {
  DefaultsStore* defaults = nullptr;
  LoginItems* loginItems = nullptr;
};

Services& sharedServices() {
  static Services services;
  return services;
}

// Absent both for a missing key and for a value of another type, so one value_or covers the two: a
// maxItems held as the string "25" loads as 10.
std::optional<std::int64_t> integer(DefaultsStore& defaults, const char* key) {
  const auto value = defaults.objectForKey(key);
  if (!value) return std::nullopt;
  if (const auto* number = std::get_if<std::int64_t>(&*value)) return *number;
  return std::nullopt;
}

std::optional<bool> boolean(DefaultsStore& defaults, const char* key) {
  const auto value = defaults.objectForKey(key);
  if (!value) return std::nullopt;
  if (const auto* flag = std::get_if<bool>(&*value)) return *flag;
  return std::nullopt;
}

// Used on loading and on assigning, so both keep the same range: 0 becomes 1 and 75 becomes 50.
std::int64_t clampItems(std::int64_t value) {
  return std::clamp(value, Settings::kMinItems, Settings::kMaxItems);
}

// Both halves must be stored and fit 32 bits; another writer's odd values give the default.
Hotkey loadHotkey(DefaultsStore& defaults) {
  const auto keyCode = integer(defaults, kHotkeyKeyCodeKey);
  const auto modifiers = integer(defaults, kHotkeyModifiersKey);
  constexpr std::int64_t kMax = std::numeric_limits<std::uint32_t>::max();
  // The range is tested on the 64-bit values before the casts: 4294967296 would otherwise narrow
  // to key code 0. One bad half discards the other as well.
  if (!keyCode || !modifiers || *keyCode < 0 || *keyCode > kMax || *modifiers < 0 ||
      *modifiers > kMax) {
    return kDefaultHotkey;
  }
  return {static_cast<std::uint32_t>(*keyCode), static_cast<std::uint32_t>(*modifiers)};
}

// The user's own entries: every well-formed one is kept whatever is wrong with the others, and
// what was skipped is said in one line.
Settings::PasteKeystrokes loadPasteKeystrokes(DefaultsStore& defaults) {
  Settings::PasteKeystrokes keystrokes;
  const std::optional<DefaultsTable> table = defaults.tableForKey(kPasteKeystrokesKey);
  if (!table) {
    // A missing key is the ordinary case and passes in silence; only a value that is there but is
    // not a table gets logged.
    if (defaults.objectForKey(kPasteKeystrokesKey)) {
      kLog.error(std::string(kPasteKeystrokesKey) +
                 " in the settings is not an object of window classes; using the built-in paste "
                 "keystrokes");
    }
    return keystrokes;
  }
  std::vector<std::string> skipped;
  for (const auto& [windowClass, value] : *table) {
    // Null for an entry without a value or with one that is not a string; it is then skipped like
    // an unknown keystroke name.
    const auto* text = value ? std::get_if<std::string>(&*value) : nullptr;
    const std::optional<PasteKeystroke> keystroke =
        text ? parsePasteKeystroke(*text) : std::nullopt;
    if (windowClass.empty() || !keystroke) {
      skipped.push_back(windowClass);
      continue;
    }
    // Folding the case can make two entries meet: with both "XTerm" and "xterm" in the table, the
    // one visited later wins.
    keystrokes.insert_or_assign(windowClassKey(windowClass), *keystroke);
  }
  if (!skipped.empty()) {
    std::string names;
    for (std::size_t i = 0; i < std::min(skipped.size(), kNamedSkips); ++i) {
      names += (i == 0 ? "\"" : ", \"") + loggableText(skipped[i], 64) + '"';
    }
    // With 7 skipped entries, five are named and " and 2 more" follows.
    if (skipped.size() > kNamedSkips) {
      names += " and " + std::to_string(skipped.size() - kNamedSkips) + " more";
    }
    kLog.error("Skipped paste keystrokes in the settings for window classes " + names +
               ": each must be a non-empty class naming \"ctrl+v\", \"ctrl+shift+v\" or "
               "\"shift+insert\"");
  }
  return keystrokes;
}

}  // namespace

// The shared instance keeps references to both services, so they must outlive it; a call made
// after it exists does not change it.
void Settings::useServices(DefaultsStore& defaults, LoginItems& loginItems) {
  sharedServices() = {&defaults, &loginItems};
}

Settings& Settings::shared() {
  static Settings instance = [] {
    const Services& services = sharedServices();
    if (services.defaults == nullptr || services.loginItems == nullptr) {
      std::fputs("ravelstash: settings used before their services were installed\n", stderr);
      std::terminate();
    }
    // Built directly in the static, without a copy or move: the property hooks capture this, which
    // has to be the final address.
    return Settings(*services.defaults, *services.loginItems);
  }();
  return instance;
}

// Initial values are read through the parameter, because defaults_ is declared after the
// properties and is not yet bound while they are initialised. The hooks can use defaults_ since
// they run only on a later assignment.
Settings::Settings(DefaultsStore& defaults, LoginItems& loginItems)
    : maxItems(*this, clampItems(integer(defaults, kMaxItemsKey).value_or(kDefaultMaxItems)),
               [this](std::int64_t value) {
                 const std::int64_t clamped = clampItems(value);
                 // Subscribers see the out-of-range value, then the clamped one; only the
                 // clamped one is stored.
                 if (clamped != value) {
                   // Assigning 75 stores 75 and lands here; the nested assignment of 50 runs this
                   // hook again, finds nothing to clamp and saves 50. The return keeps the outer
                   // call from saving 75 over it.
                   maxItems = clamped;
                   return;
                 }
                 defaults_.setInteger(kMaxItemsKey, value);
               }),
      maxItemSizeMB(*this, integer(defaults, kMaxItemSizeKey).value_or(kDefaultMaxItemSizeMB),
                    [this](std::int64_t value) { defaults_.setInteger(kMaxItemSizeKey, value); }),
      hotkey(*this, loadHotkey(defaults),
             [this](const Hotkey& value) {
               // Saved as two integers, and loadHotkey needs to find both.
               defaults_.setInteger(kHotkeyKeyCodeKey, value.keyCode);
               defaults_.setInteger(kHotkeyModifiersKey, value.carbonModifiers);
             }),
      autoPaste(*this, boolean(defaults, kAutoPasteKey).value_or(true),
                [this](bool value) { defaults_.setBool(kAutoPasteKey, value); }),
      keepClipboardContent(
          *this, boolean(defaults, kKeepClipboardContentKey).value_or(true),
          [this](bool value) { defaults_.setBool(kKeepClipboardContentKey, value); }),
      // Off unless asked for: it puts clipboard content on disk.
      keepPinnedEntries(*this, boolean(defaults, kKeepPinnedEntriesKey).value_or(false),
                        [this](bool value) { defaults_.setBool(kKeepPinnedEntriesKey, value); }),
      // Both off unless asked for: a selection is often made without meaning to keep it.
      recordSelection(*this, boolean(defaults, kRecordSelectionKey).value_or(false),
                      [this](bool value) { defaults_.setBool(kRecordSelectionKey, value); }),
      syncSelection(*this, boolean(defaults, kSyncSelectionKey).value_or(false),
                    [this](bool value) { defaults_.setBool(kSyncSelectionKey, value); }),
      isRecordingShortcut(*this, false),
      shortcutProblem(*this, std::string()),
      shortcutStatus(*this, std::string()),
      desktopShortcut(*this, std::nullopt),
      defaults_(defaults),
      loginItems_(loginItems),
      pasteKeystrokes_(loadPasteKeystrokes(defaults)) {}

std::optional<std::string> Settings::setLaunchAtLogin(bool enabled) {
  auto error = enabled ? loginItems_.registerItem() : loginItems_.unregisterItem();
  // No property holds the login state, so nothing else would announce this change.
  if (!error) sendWillChange();
  return error;
}

}  // namespace ravelstash
