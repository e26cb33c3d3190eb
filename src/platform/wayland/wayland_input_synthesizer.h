// WaylandInputSynthesizer: synthetic key strokes through one virtual keyboard
// (zwp_virtual_keyboard_v1), kept for the program's life, or through KWin's fake input where
// that is what the compositor offers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/input_synthesizer.h"
#include "platform/translate.h"

struct zwp_virtual_keyboard_v1;
struct org_kde_kwin_fake_input;
struct wl_keyboard;
struct xkb_keymap;

namespace ravelstash {

class WaylandConnection;

// On a connection of its own: a compositor that refuses the virtual keyboard ends the connection
// that asked, and that must not be the clipboard's. The keyboard types with the user's keymap
// (the seat's, leaving out the few-key keymaps of programs that type text), so that the key a
// layout puts "v" on types "v"; a seat without a keyboard gets the default layout of the
// environment (XKB_DEFAULT_LAYOUT and the like).
class WaylandInputSynthesizer : public InputSynthesizer {
 public:
  // Connects to `displayName` (empty: $WAYLAND_DISPLAY). The virtual keyboard is made at once:
  // one made just before its first keys loses them on a seat that had no keyboard.
  explicit WaylandInputSynthesizer(const std::string& displayName);
  ~WaylandInputSynthesizer() override;
  WaylandInputSynthesizer(const WaylandInputSynthesizer&) = delete;
  WaylandInputSynthesizer& operator=(const WaylandInputSynthesizer&) = delete;

  // The compositor offers a way to type and the connection is alive.
  bool isTrusted() override;
  std::string accessNote() const override {
    return keyboard_ ? translate("WaylandInputSynthesizer",
                                 "Ravelstash types the paste keystroke through the compositor's "
                                 "virtual keyboard: nothing needs to be granted.")
                     : translate("WaylandInputSynthesizer",
                                 "KWin lets Ravelstash type the paste keystroke through its fake "
                                 "input, which it grants to the installed program by its desktop "
                                 "entry.");
  }
  std::string unavailableNote() const override {
    return onKWin_ ? translate("WaylandInputSynthesizer",
                               "KWin lets only the installed Ravelstash type into other windows "
                               "(its desktop entry asks for it): choosing an entry puts it on the "
                               "clipboard, and you paste it yourself.")
                   : translate("WaylandInputSynthesizer",
                               "This desktop lets no program type into other windows: choosing "
                               "an entry puts it on the clipboard, and you paste it yourself.");
  }
  // A client sees the keyboard's state only while it has the focus: nothing is known here.
  std::uint32_t currentModifierFlags() override { return 0; }
  bool postKeyStroke(std::uint16_t keyCode, std::uint32_t modifierFlags) override;

 private:
  struct Keymap;
  void useKeymap(std::string text);
  void uploadKeymap();
  bool strokeWithVirtualKeyboard(std::uint16_t evdev, std::uint32_t modifierFlags);
  bool strokeWithFakeInput(std::uint16_t evdev, std::uint32_t modifierFlags);

  std::unique_ptr<WaylandConnection> connection_;
  zwp_virtual_keyboard_v1* keyboard_ = nullptr;
  org_kde_kwin_fake_input* fakeInput_ = nullptr;  // KWin's, only where no virtual keyboard is
  bool onKWin_ = false;                  // which grants fake input to the installed program only
  wl_keyboard* seatKeyboard_ = nullptr;  // tells us the user's keymap
  std::unique_ptr<Keymap> keymap_;
  std::size_t keymapDigest_ = 0;  // of keymap_'s text, which is dropped once uploaded
  bool uploaded_ = false;         // the virtual keyboard has a keymap
};

}  // namespace ravelstash
