// X11HotkeyService: system-wide shortcuts as key grabs on the root window of an X display.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <variant>

#include "platform/hotkey_service.h"
#include "platform/x11/x11_event_handler.h"

namespace ravelstash {

class X11Connection;

// Sees the presses of its shortcuts through the connection's event handlers: the program's event
// loop calls `connection.processEvents()` whenever `connection.fileDescriptor()` is readable.
// Handlers run from there, once per press; a held key's repeats and its release call nothing.
// The connection must outlive the service; handles may outlive it and then do nothing.
class X11HotkeyService : public HotkeyService, public X11EventHandler {
 public:
  // Status of a key code that names no key of the keyboard.
  static constexpr std::int32_t kStatusNoSuchKey = -1;
  // Status when the display connection is lost.
  static constexpr std::int32_t kStatusNoDisplay = -2;

  explicit X11HotkeyService(X11Connection& connection);
  // Ungrabs every combination still registered.
  ~X11HotkeyService() override;
  X11HotkeyService(const X11HotkeyService&) = delete;
  X11HotkeyService& operator=(const X11HotkeyService&) = delete;

  // Handlers are asked in the order they were installed until one takes the press.
  std::unique_ptr<HotkeyHandle> installHandler(Handler handler) override;

  // Grabs the combination, Caps Lock and Num Lock on or off. Fails with kStatusAlreadyTaken when
  // another client or an earlier registration of ours holds it (nothing is left grabbed then),
  // kStatusNoSuchKey for a key code without a key, another X error code for other refusals.
  std::variant<std::unique_ptr<HotkeyHandle>, std::int32_t> registerHotkey(
      std::uint32_t keyCode, std::uint32_t carbonModifiers, HotkeyId id) override;

  void handleEvent(const xcb_generic_event_t& event) override;

 private:
  struct State;
  class Registration;
  class InstalledHandler;

  void keyPressed(const xcb_key_press_event_t& event);

  X11Connection& connection_;
  xcb_window_t root_ = XCB_WINDOW_NONE;
  std::shared_ptr<State> state_;  // shared weakly with the handles
};

}  // namespace ravelstash
