// Which clipboard backend the program runs on, chosen once at start from the session, the
// user's wish and what the Wayland compositor offers.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ravelstash {

// GNOME's Wayland session gives the clipboard to no program but the shell: there the clipboard
// goes through Ravelstash's GNOME Shell extension, the rest as on other Wayland compositors.
enum class Backend { wayland, gnome, x11 };

// What the user asked for: `automatic` leaves it to the session.
enum class BackendPreference { automatic, wayland, x11 };

// "auto", "wayland" or "x11"; absent for anything else.
std::optional<BackendPreference> parseBackendPreference(std::string_view text);

// Where the preference came from, so that a refusal can name what to change.
enum class PreferenceSource { none, commandLine, settingsFile };

// The session's variables, empty when unset.
struct SessionEnvironment {
  std::string waylandDisplay;  // WAYLAND_DISPLAY
  bool waylandSocket = false;  // WAYLAND_SOCKET is set: an inherited connection
  std::string x11Display;      // DISPLAY
  std::string currentDesktop;  // XDG_CURRENT_DESKTOP, a colon-separated list
  std::string sessionType;     // XDG_SESSION_TYPE

  bool hasWaylandDisplay() const { return !waylandDisplay.empty() || waylandSocket; }
};

// What a connection to the Wayland compositor found.
struct WaylandProbe {
  bool connected = false;
  bool seat = false;
  bool extDataControl = false;  // ext_data_control_manager_v1
  bool wlrDataControl = false;  // zwlr_data_control_manager_v1
};

struct BackendChoice {
  // Absent: the program cannot watch the clipboard here, and says so instead of starting.
  std::optional<Backend> backend;
  // On Wayland, the data-control protocol to use.
  std::string protocol;
  // The Qt platform plugin for the windows: "wayland" or "xcb".
  std::string qtPlatform;
  // Lines for the log: why this backend, and what it will miss.
  std::vector<std::string> notes;
  // Without a backend: one sentence for the user, in English for the log and in the user's
  // language for the terminal.
  std::string refusal;
  std::string shownRefusal;
};

// Whether the choice needs a probe of the Wayland compositor: with a Wayland display, unless the
// user chose X11.
bool needsWaylandProbe(const SessionEnvironment& environment, BackendPreference preference);

// `probe` is what the compositor offered when needsWaylandProbe said so, and absent otherwise.
BackendChoice chooseBackend(const SessionEnvironment& environment, BackendPreference preference,
                            PreferenceSource source, const std::optional<WaylandProbe>& probe);

}  // namespace ravelstash
