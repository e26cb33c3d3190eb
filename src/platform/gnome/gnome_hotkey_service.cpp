/*
 * Binds one shortcut through the shell extension's client and routes its presses to the installed
 * handlers. registerHotkey turns a virtual key code and Carbon modifiers into an X keycode and
 * mask, asks the client to bind them and keeps the id in bound_. A press then comes in through the
 * client's onShortcut and is delivered with that id. Destroying the returned handle undoes the
 * binding, and the handle refers to the service, so it has to go first.
 */
#include "platform/gnome/gnome_hotkey_service.h"

#include <algorithm>

#include "platform/gnome/shell_extension_client.h"
#include "platform/log.h"
#include "platform/translate.h"
#include "platform/xkb/evdev_key_table.h"

namespace ravelstash {
namespace {

constexpr Logger kLog("hotkey");
// X keycodes are evdev codes moved up by 8.
constexpr std::uint32_t kEvdevOffset = 8;

}  // namespace

class GnomeHotkeyService::Binding : public HotkeyHandle {
 public:
  explicit Binding(GnomeHotkeyService& service) : service_(service) {}
  // The handle carries no id: it ends whatever the service has bound at that moment, so an old
  // handle has to go before the next registration.
  ~Binding() override {
    service_.bound_.reset();
    service_.client_.unbindShortcut();
  }

 private:
  GnomeHotkeyService& service_;
};

GnomeHotkeyService::GnomeHotkeyService(ShellExtensionClient& client) : client_(client) {
  client_.onShortcut = [this] { pressed(); };
}

// The client outlives the service, so the callback holding `this` must not stay behind in it.
GnomeHotkeyService::~GnomeHotkeyService() { client_.onShortcut = nullptr; }

std::unique_ptr<HotkeyHandle> GnomeHotkeyService::installHandler(Handler handler) {
  return handlers_.install(std::move(handler));
}

std::uint32_t GnomeHotkeyService::xModifierMask(std::uint32_t carbonModifiers) {
  using namespace carbon_modifiers;
  std::uint32_t mask = 0;
  if (carbonModifiers & kShift) mask |= 0x1;
  // Command becomes Control and Control becomes Mod4: Command with Shift gives 0x4 | 0x1 = 0x5.
  if (carbonModifiers & kCommand) mask |= 0x4;
  if (carbonModifiers & kOption) mask |= 0x8;
  if (carbonModifiers & kControl) mask |= 0x40;
  return mask;
}

std::variant<std::unique_ptr<HotkeyHandle>, std::int32_t> GnomeHotkeyService::registerHotkey(
    std::uint32_t keyCode, std::uint32_t carbonModifiers, HotkeyId id) {
  // The table takes 16-bit codes; a larger one is refused, since the cast would turn it into
  // another key's code.
  const auto evdev =
      keyCode <= 0xffff ? evdevFromVirtual(static_cast<std::uint16_t>(keyCode)) : std::nullopt;
  if (!evdev) return kStatusNoSuchKey;
  // evdev code 47, the V key, is bound as X keycode 55.
  const auto binding = client_.bindShortcut(*evdev + kEvdevOffset, xModifierMask(carbonModifiers));
  if (!binding) return kStatusNoAnswer;
  if (!binding->bound) {
    // Kept for refusal, which gets only the status and reads the holder's name from here.
    takenBy_ = binding->takenBy;
    kLog.info("GNOME Shell already uses the shortcut" +
              (takenBy_.empty() ? std::string() : " for \"" + takenBy_ + "\""));
    return kStatusAlreadyTaken;
  }
  bound_ = id;
  return std::make_unique<Binding>(*this);
}

std::string GnomeHotkeyService::refusal(std::int32_t status) const {
  switch (status) {
    case kStatusAlreadyTaken:
      return takenBy_.empty()
                 ? translate("GnomeHotkeyService",
                             "GNOME Shell already uses this shortcut: record another one.")
                 : withArguments(translate("GnomeHotkeyService",
                                           "GNOME Shell already uses this shortcut for "
                                           "\u201c%1\u201d: record another one."),
                                 {takenBy_});
    case kStatusNoAnswer:
      return translate("GnomeHotkeyService",
                       "Ravelstash's GNOME Shell extension did not answer: log out and in again.");
    default:
      return HotkeyService::refusal(status);
  }
}

void GnomeHotkeyService::pressed() {
  if (bound_) handlers_.deliver(*bound_);
}

}  // namespace ravelstash
