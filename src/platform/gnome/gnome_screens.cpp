/*
 * Converts between the shell's coordinates, which count down from the top left of the desktop, and
 * the program's, which count up from the primary monitor's bottom left. The conversions all use
 * the primary's edges that load() last stored, so they follow a load() by the same object.
 */
#include "platform/gnome/gnome_screens.h"

#include <cmath>

#include "platform/gnome/shell_extension_client.h"

namespace ravelstash {

// The flip turns a top edge into a bottom one, hence `y + height`: with a primary bottom of 1080,
// y 30 and height 1000 give 1080 - 1030 = 50.
Rect GnomeScreens::fromShell(int x, int y, int width, int height) const {
  return {static_cast<double>(x - primaryLeft_), static_cast<double>(primaryBottom_ - (y + height)),
          static_cast<double>(width), static_cast<double>(height)};
}

std::optional<std::size_t> GnomeScreens::load(std::vector<Screen>& screens) {
  const auto answer = client_.monitors();
  if (!answer || answer->monitors.empty()) return std::nullopt;
  const ShellExtensionClient::Monitor& primary = answer->monitors[answer->primary];
  // Stored before the loop, because fromShell() reads both.
  primaryLeft_ = primary.x;
  primaryBottom_ = primary.y + primary.height;
  for (const ShellExtensionClient::Monitor& monitor : answer->monitors) {
    screens.push_back(
        {fromShell(monitor.x, monitor.y, monitor.width, monitor.height),
         fromShell(monitor.workX, monitor.workY, monitor.workWidth, monitor.workHeight)});
  }
  return answer->primary;
}

std::vector<Screen> GnomeScreens::screens() {
  std::vector<Screen> result;
  load(result);
  return result;
}

std::optional<Screen> GnomeScreens::mainScreen() {
  std::vector<Screen> all;
  const auto primary = load(all);
  if (!primary) return std::nullopt;
  return all[*primary];
}

Point GnomeScreens::mouseLocation() {
  // The primary's edges as they are now: monitors come and go.
  std::vector<Screen> all;
  load(all);
  const auto pointer = client_.pointer();
  if (!pointer) return {};
  return {static_cast<double>(pointer->x - primaryLeft_),
          static_cast<double>(primaryBottom_ - pointer->y)};
}

// Asks for no fresh edges. The shell wants the top: bottom 1080, frame y 100 and height 300 give
// 680.
void GnomeScreens::placeWindow(const std::string& appId, Rect frame) {
  const int x = static_cast<int>(std::lround(frame.x)) + primaryLeft_;
  const int y = primaryBottom_ - static_cast<int>(std::lround(frame.y + frame.height));
  client_.placeWindow(appId, x, y);
}

}  // namespace ravelstash
