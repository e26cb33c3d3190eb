// HotkeyService: system-wide key combinations delivered to the program whatever window is in
// front.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "platform/translate.h"

namespace ravelstash {

// The modifier bits of a registered combination, as the settings store them. Command is Ctrl,
// Option is Alt, Control is Super.
namespace carbon_modifiers {
inline constexpr std::uint32_t kCommand = 0x100;
inline constexpr std::uint32_t kShift = 0x200;
inline constexpr std::uint32_t kOption = 0x800;
inline constexpr std::uint32_t kControl = 0x1000;
}  // namespace carbon_modifiers

// Identifies a registration to the handler.
struct HotkeyId {
  std::uint32_t signature = 0;
  std::uint32_t id = 0;
};

// Ends what it stands for (a registration, an installed handler) when destroyed.
class HotkeyHandle {
 public:
  virtual ~HotkeyHandle() = default;
};

class HotkeyService {
 public:
  // Status of a combination another program already holds.
  static constexpr std::int32_t kStatusAlreadyTaken = 10;

  // Called for each press of a registered combination with its id, or absent when the press
  // carries none; returns whether the press was the handler's.
  using Handler = std::function<bool(std::optional<HotkeyId>)>;

  virtual ~HotkeyService() = default;

  virtual std::unique_ptr<HotkeyHandle> installHandler(Handler handler) = 0;

  // Registers a stored key code and modifier mask; the handle, or a non-zero status.
  virtual std::variant<std::unique_ptr<HotkeyHandle>, std::int32_t> registerHotkey(
      std::uint32_t keyCode, std::uint32_t carbonModifiers, HotkeyId id) = 0;

  // How a registration stands where the desktop answers for it later, as a portal that asks
  // the user does.
  enum class Standing { asking, bound, refused, failed };
  struct Report {
    Standing standing;
    // Once bound: the trigger as the desktop shows it ("Meta+Ctrl+V"); empty where it says none.
    std::string trigger = {};
  };
  // Told on the main thread of each later change of how the registration stands.
  void onReport(std::function<void(const Report&)> reporter) { reporter_ = std::move(reporter); }

  // Whether the desktop keeps the trigger it bound, whatever a later registration prefers: the
  // user changes it in the desktop's own settings, not by recording one here.
  virtual bool desktopKeepsTrigger() const { return false; }
  // Opens the desktop's own settings of the shortcut; false where the desktop offers no way.
  virtual bool configure() { return false; }

  // What the user adds to the desktop's own settings to bind this combination, where the
  // program cannot bind it itself; empty elsewhere.
  virtual std::string instructions(std::uint32_t /*keyCode*/,
                                   std::uint32_t /*carbonModifiers*/) const {
    return {};
  }

  // What the user needs to know of how the shortcut works on this desktop, for the settings
  // window; empty where it simply works.
  virtual std::string note() const { return {}; }

  // Why a registration failed with `status`, as a sentence for the settings window.
  virtual std::string refusal(std::int32_t status) const {
    if (status == kStatusAlreadyTaken) {
      return translate("HotkeyService",
                       "Another program already uses this shortcut: record another one.");
    }
    return translate("HotkeyService",
                     "This shortcut could not be set up (the log says why): record another one.");
  }

 protected:
  void report(const Report& report) const {
    if (reporter_) reporter_(report);
  }

 private:
  std::function<void(const Report&)> reporter_;
};

}  // namespace ravelstash
