// X11InputSynthesizer: the live modifier state of an X display and key strokes typed with XTest.
#pragma once

#include <cstdint>

#include "platform/input_synthesizer.h"
#include "platform/translate.h"

namespace ravelstash {

class X11Connection;

// Makes requests only and handles no events; the connection must outlive it.
class X11InputSynthesizer : public InputSynthesizer {
 public:
  explicit X11InputSynthesizer(X11Connection& connection);

  // The server offers XTest, through which key events can be typed into other windows.
  bool isTrusted() override;
  std::string unavailableNote() const override {
    return translate("X11InputSynthesizer",
                     "This X server has no XTEST extension, which typing into other windows "
                     "needs: choosing an entry puts it on the clipboard, and you paste it "
                     "yourself.");
  }
  std::string accessNote() const override {
    return translate("X11InputSynthesizer",
                     "Ravelstash types the paste keystroke through the X server's XTEST "
                     "extension: nothing needs to be granted.");
  }

  // From the core keyboard's state: Ctrl is Command, Alt Option, Super Control, and Caps Lock
  // counts while it is on.
  std::uint32_t currentModifierFlags() override;

  // Releases every modifier key still held down, presses the keys of `modifierFlags` (Ctrl for
  // Command, Alt for Option, Super for Control, Shift), types the key, and releases those
  // modifiers again. The user's released keys are not pressed again afterwards: a key the user
  // still holds then reads as up until it is pressed anew, which is safer than a modifier stuck
  // down by a press we made. Caps Lock and Num Lock stay as they are. Returns once the server has
  // handled every event; false, with nothing typed, without XTest, for a code without a key, or
  // when the keymap has no key for a requested modifier.
  bool postKeyStroke(std::uint16_t keyCode, std::uint32_t modifierFlags) override;

 private:
  X11Connection& connection_;
  bool hasXTest_ = false;
};

}  // namespace ravelstash
