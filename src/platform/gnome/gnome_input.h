// GnomeInput: the window in front, activating it and typing the paste keystroke in GNOME's
// Wayland session, which lets no program but the shell do any of it, through Ravelstash's GNOME
// Shell extension.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/input_synthesizer.h"
#include "platform/translate.h"
#include "platform/workspace.h"

namespace ravelstash {

class ShellExtensionClient;

class GnomeInput : public InputSynthesizer, public Workspace {
 public:
  // Through `client`, which must outlive it.
  explicit GnomeInput(ShellExtensionClient& client) : client_(client) {}

  // The extension types for the program it was installed with, while it answers.
  bool isTrusted() override;
  std::string unavailableNote() const override {
    return translate("GnomeInput",
                     "Ravelstash's GNOME Shell extension does not answer, and GNOME lets no "
                     "other program type into windows: choosing an entry puts it on the "
                     "clipboard, and you paste it yourself. Enable the extension, then log out "
                     "and in again.");
  }
  std::string accessNote() const override {
    return translate("GnomeInput",
                     "Ravelstash's GNOME Shell extension types the paste keystroke into the "
                     "window in front: nothing needs to be granted. If it stops answering, log "
                     "out and in again.");
  }
  std::uint32_t currentModifierFlags() override;
  bool postKeyStroke(std::uint16_t keyCode, std::uint32_t modifierFlags) override;

  std::optional<WindowRef> frontmostWindow() override;
  bool isActive(WindowRef window) override;
  void activate(WindowRef window) override;
  std::vector<std::string> windowClassNames(WindowRef window) override;
  // No bell a client can ring.
  void beep() override {}

 private:
  ShellExtensionClient& client_;
};

}  // namespace ravelstash
