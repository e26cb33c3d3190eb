// choosePasteKeystroke: which keystroke pastes into a window, told by its class.
#pragma once

#include <string>
#include <vector>

#include "settings/paste_keystroke.h"
#include "settings/settings.h"

namespace ravelstash {

// `classNames` are the names the platform gives the window's program (on X11 WM_CLASS's
// instance and class, on Wayland the app_id), compared without regard to ASCII case. The user's
// entries come before the built-in ones; a window none of them names, or whose class could not
// be read (no names), gets Ctrl+V.
PasteKeystroke choosePasteKeystroke(const std::vector<std::string>& classNames,
                                    const Settings::PasteKeystrokes& userEntries);

}  // namespace ravelstash
