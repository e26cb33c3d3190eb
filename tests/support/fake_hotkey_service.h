// FakeHotkeyService: records registrations, refuses combinations on request, and presses keys.
#pragma once

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "platform/hotkey_service.h"

namespace ravelstash {

class FakeHotkeyService : public HotkeyService {
 public:
  struct Registration {
    std::uint32_t keyCode;
    std::uint32_t modifiers;
    HotkeyId id;
  };

  std::unique_ptr<HotkeyHandle> installHandler(Handler handler) override {
    handler_ = std::move(handler);
    ++installs_;
    // There is a single handler slot: installing again replaces the handler.
    return std::make_unique<Handle>([this] { handler_ = nullptr; });
  }

  std::variant<std::unique_ptr<HotkeyHandle>, std::int32_t> registerHotkey(std::uint32_t keyCode,
                                                                           std::uint32_t modifiers,
                                                                           HotkeyId id) override {
    ++attempts_;
    // A refused attempt is still counted, but uses no serial and leaves active_ as it was.
    if (taken_.count({keyCode, modifiers})) return kStatusAlreadyTaken;
    const std::uint64_t serial = nextSerial_++;
    active_.push_back({serial, {keyCode, modifiers, id}});
    return std::make_unique<Handle>([this, serial] {
      // Matches the serial rather than the combination, so of two registrations of the same keys,
      // ending one keeps the other.
      std::erase_if(active_, [&](const auto& entry) { return entry.first == serial; });
    });
  }

  // Another program holds this combination.
  void take(std::uint32_t keyCode, std::uint32_t modifiers) { taken_.insert({keyCode, modifiers}); }
  // Affects later registrations only; take() and release() leave the active ones alone.
  void release(std::uint32_t keyCode, std::uint32_t modifiers) {
    taken_.erase({keyCode, modifiers});
  }

  // The user presses a combination: the handler sees it when it is registered. Returns
  // whether the handler took it.
  bool press(std::uint32_t keyCode, std::uint32_t modifiers) {
    // The earliest matching registration answers and later duplicates are not asked. Returning
    // straight from the call also means the loop does not resume on a list the handler may have
    // changed.
    for (const auto& [serial, registration] : active_) {
      if (registration.keyCode == keyCode && registration.modifiers == modifiers && handler_) {
        return handler_(registration.id);
      }
    }
    return false;
  }
  // A press whose event is not ours, or carries no id.
  bool pressForeign(std::optional<HotkeyId> id) { return handler_ ? handler_(id) : false; }

  // The desktop answers later for the registration, as a portal does.
  void answer(const Report& answer) const { report(answer); }
  bool desktopKeepsTrigger() const override { return keepsTrigger; }
  bool configure() override {
    ++configureCalls;
    return configurable;
  }
  bool keepsTrigger = false;
  bool configurable = false;
  int configureCalls = 0;

  std::vector<Registration> active() const {
    std::vector<Registration> result;
    // Drops the serials and copies the rest in registration order, so the result stays valid when
    // handles end later.
    for (const auto& entry : active_) result.push_back(entry.second);
    return result;
  }
  bool hasHandler() const { return static_cast<bool>(handler_); }
  int attempts() const { return attempts_; }
  int installs() const { return installs_; }

 private:
  class Handle : public HotkeyHandle {
   public:
    explicit Handle(std::function<void()> onEnd) : onEnd_(std::move(onEnd)) {}
    // Destroying the handle is what unregisters. The stored action captures the service by plain
    // pointer, so a handle must not outlive the service.
    ~Handle() override { onEnd_(); }

   private:
    std::function<void()> onEnd_;
  };

  Handler handler_;
  std::vector<std::pair<std::uint64_t, Registration>> active_;
  std::set<std::pair<std::uint32_t, std::uint32_t>> taken_;
  std::uint64_t nextSerial_ = 0;
  int attempts_ = 0;
  int installs_ = 0;
};

}  // namespace ravelstash
