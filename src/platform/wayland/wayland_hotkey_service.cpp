/*
 * Answers every registration with an error status, after logging the command the user can bind by
 * hand, and wraps an installed handler in a handle that does nothing but hold it.
 */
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

}  // namespace

std::unique_ptr<HotkeyHandle> WaylandHotkeyService::installHandler(Handler handler) {
  return std::make_unique<InstalledHandler>(std::move(handler));
}

std::variant<std::unique_ptr<HotkeyHandle>, std::int32_t> WaylandHotkeyService::registerHotkey(
    std::uint32_t, std::uint32_t, HotkeyId) {
  kLogger.error(
      "This Wayland desktop lets no program have a shortcut of its own: bind the command "
      "'ravelstash --toggle' to a key in the compositor's keyboard settings to show the history");
  return kStatusUnsupported;
}

}  // namespace ravelstash
