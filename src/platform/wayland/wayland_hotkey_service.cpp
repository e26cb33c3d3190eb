#include "platform/wayland/wayland_hotkey_service.h"

#include <utility>

#include "platform/log.h"

namespace ravelstash {
namespace {

constexpr Logger kLogger{"hotkey"};

class InstalledHandler : public HotkeyHandle {
 public:
  explicit InstalledHandler(HotkeyService::Handler handler) : handler_(std::move(handler)) {}

 private:
  // Lives until the caller drops the handle; nothing here reads it.
  HotkeyService::Handler handler_;
};

// Text in a double-quoted XML attribute.
std::string xmlAttribute(const std::string& text) {
  std::string escaped;
  for (const char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

}  // namespace

WaylandHotkeyService::WaylandHotkeyService(KeyNames keyNames, std::string toggleCommand)
    : keyNames_(std::move(keyNames)), toggleCommand_(std::move(toggleCommand)) {}

std::unique_ptr<HotkeyHandle> WaylandHotkeyService::installHandler(Handler handler) {
  return std::make_unique<InstalledHandler>(std::move(handler));
}

std::optional<std::string> WaylandHotkeyService::labwcKeybind(std::uint32_t keyCode,
                                                              std::uint32_t carbonModifiers,
                                                              const KeyNames& keyNames,
                                                              const std::string& command) {
  const auto key =
      keyCode <= 0xffff && keyNames ? keyNames(static_cast<std::uint16_t>(keyCode)) : std::nullopt;
  if (!key || key->empty()) return std::nullopt;
  // labwc's modifier letters: W is Super, C Control, S Shift, A Alt.
  std::string combination;
  if (carbonModifiers & carbon_modifiers::kControl) combination += "W-";
  if (carbonModifiers & carbon_modifiers::kCommand) combination += "C-";
  if (carbonModifiers & carbon_modifiers::kShift) combination += "S-";
  if (carbonModifiers & carbon_modifiers::kOption) combination += "A-";
  return "<keybind key=\"" + xmlAttribute(combination + *key) +
         "\"><action name=\"Execute\" command=\"" + xmlAttribute(command) + "\" /></keybind>";
}

std::string WaylandHotkeyService::instructions(std::uint32_t keyCode,
                                               std::uint32_t carbonModifiers) const {
  if (!keyNames_) return {};
  return labwcKeybind(keyCode, carbonModifiers, keyNames_, toggleCommand_).value_or("");
}

std::string WaylandHotkeyService::note() const {
  if (keyNames_) {
    return translate("WaylandHotkeyService",
                     "labwc lets no program set a global shortcut: add the line below to the "
                     "<keyboard> section of ~/.config/labwc/rc.xml, then run \"labwc "
                     "--reconfigure\".");
  }
  return translate("WaylandHotkeyService",
                   "This desktop lets no program set a global shortcut: bind a key to "
                   "\"ravelstash --toggle\" in its keyboard settings.");
}

std::variant<std::unique_ptr<HotkeyHandle>, std::int32_t> WaylandHotkeyService::registerHotkey(
    std::uint32_t keyCode, std::uint32_t carbonModifiers, HotkeyId) {
  if (keyNames_) {
    const std::string line = instructions(keyCode, carbonModifiers);
    if (!line.empty() && line != logged_) {
      kLogger.info("labwc lets no program have a shortcut of its own: to show the history, add " +
                   line +
                   " to the <keyboard> section of ~/.config/labwc/rc.xml, then run "
                   "'labwc --reconfigure'");
      logged_ = line;
    }
    if (!line.empty()) return kStatusUnsupported;
  }
  if (!toldToBind_) {
    kLogger.error(
        "This Wayland desktop lets no program have a shortcut of its own: bind the command "
        "'ravelstash --toggle' to a key in the compositor's keyboard settings to show the "
        "history");
    toldToBind_ = true;
  }
  return kStatusUnsupported;
}

}  // namespace ravelstash
