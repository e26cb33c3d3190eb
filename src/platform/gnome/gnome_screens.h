// GnomeScreens: the monitors, the pointer and the panel's place in GNOME's Wayland session,
// where a client sees neither the pointer outside its windows nor where its windows are, and
// cannot move them: the shell's own view, through Ravelstash's GNOME Shell extension.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/screens.h"

namespace ravelstash {

class ShellExtensionClient;

class GnomeScreens : public Screens {
 public:
  // Through `client`, which must outlive it.
  explicit GnomeScreens(ShellExtensionClient& client) : client_(client) {}

  std::vector<Screen> screens() override;
  std::optional<Screen> mainScreen() override;
  Point mouseLocation() override;

  // Moves this program's window of app id `appId` so that its frame is `frame` (as the screens
  // above count), now or when it is next shown, and gives it the keyboard when it appears.
  void placeWindow(const std::string& appId, Rect frame);

 private:
  // The shell's coordinates (top left of the whole desktop) and ours (bottom left of the
  // primary monitor) are a flip about the primary's bottom edge apart.
  Rect fromShell(int x, int y, int width, int height) const;
  // Appends the monitors to `screens` and notes the primary's edges; the primary's index, absent
  // when the shell gave none.
  std::optional<std::size_t> load(std::vector<Screen>& screens);

  ShellExtensionClient& client_;
  // The primary monitor's left and bottom edges in the shell's coordinates, as last seen.
  int primaryLeft_ = 0;
  int primaryBottom_ = 0;
};

}  // namespace ravelstash
