#include "app/backend_choice.h"

#include <algorithm>
#include <cctype>

#include "platform/translate.h"

namespace ravelstash {
namespace {

constexpr std::string_view kExtDataControl = "ext-data-control-v1";
constexpr std::string_view kWlrDataControl = "wlr-data-control-unstable-v1";
constexpr std::string_view kXWaylandMisses = "copies made in Wayland windows may be missed";

std::string_view preferenceName(BackendPreference preference) {
  switch (preference) {
    case BackendPreference::wayland:
      return "wayland";
    case BackendPreference::x11:
      return "x11";
    case BackendPreference::automatic:
      break;
  }
  return "auto";
}

// A refusal's sentence, in English for the log and in the user's language for the terminal.
struct Sentence {
  std::string logged;
  std::string shown;
};

Sentence plain(std::string text) { return {text, text}; }

// `source`, marked with RS_TRANSLATE_NOOP in the "BackendChoice" context, with its arguments.
Sentence sentence(const char* source, const std::vector<Sentence>& arguments = {}) {
  std::vector<std::string_view> logged;
  std::vector<std::string_view> shown;
  for (const Sentence& argument : arguments) {
    logged.push_back(argument.logged);
    shown.push_back(argument.shown);
  }
  return {withArguments(source, logged), withArguments(translate("BackendChoice", source), shown)};
}

// "(--backend x11)": where the user asked for it, for messages that tell them what to change.
Sentence askedFor(BackendPreference preference, PreferenceSource source) {
  const std::string name(preferenceName(preference));
  switch (source) {
    case PreferenceSource::commandLine:
      return plain(" (--backend " + name + ")");
    case PreferenceSource::settingsFile:
      //: Follows the backend's name in a sentence: "X11 was chosen (…), but …".
      return sentence(
          RS_TRANSLATE_NOOP("BackendChoice", " (\"backend\": \"%1\" in the settings file)"),
          {plain(name)});
    case PreferenceSource::none:
      break;
  }
  return {};
}

// XDG_CURRENT_DESKTOP lists names such as "ubuntu:GNOME" or "GNOME-Classic:GNOME".
bool isGnome(std::string_view desktops) {
  std::string upper(desktops);
  std::ranges::transform(upper, upper.begin(),
                         [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return upper.find("GNOME") != std::string::npos;
}

BackendChoice refuse(Sentence why) {
  BackendChoice choice;
  choice.refusal = std::move(why.logged);
  choice.shownRefusal = std::move(why.shown);
  return choice;
}

BackendChoice onX11(const SessionEnvironment& environment) {
  BackendChoice choice;
  choice.backend = Backend::x11;
  choice.qtPlatform = "xcb";
  if (environment.sessionType == "wayland" && !environment.hasWaylandDisplay()) {
    choice.notes.push_back(
        "The session is a Wayland session but WAYLAND_DISPLAY is not set: watching the clipboard "
        "through XWayland, so " +
        std::string(kXWaylandMisses));
  }
  return choice;
}

}  // namespace

std::optional<BackendPreference> parseBackendPreference(std::string_view text) {
  if (text == "auto") return BackendPreference::automatic;
  if (text == "wayland") return BackendPreference::wayland;
  if (text == "x11") return BackendPreference::x11;
  return std::nullopt;
}

bool needsWaylandProbe(const SessionEnvironment& environment, BackendPreference preference) {
  return environment.hasWaylandDisplay() && preference != BackendPreference::x11;
}

BackendChoice chooseBackend(const SessionEnvironment& environment, BackendPreference preference,
                            PreferenceSource source, const std::optional<WaylandProbe>& probe) {
  const Sentence asked = askedFor(preference, source);
  if (preference == BackendPreference::x11) {
    if (environment.x11Display.empty()) {
      //: %1 says where X11 was chosen, with a space before it, or is empty.
      return refuse(sentence(RS_TRANSLATE_NOOP("BackendChoice",
                                               "X11 was chosen%1, but DISPLAY is not set, so "
                                               "there is no X display to run on."),
                             {asked}));
    }
    BackendChoice choice = onX11(environment);
    if (environment.hasWaylandDisplay()) {
      choice.notes.push_back("Watching the clipboard through XWayland as chosen" + asked.logged +
                             ": " + std::string(kXWaylandMisses));
    }
    return choice;
  }

  if (!environment.hasWaylandDisplay()) {
    if (preference == BackendPreference::wayland) {
      //: %1 says where Wayland was chosen, with a space before it, or is empty.
      return refuse(sentence(RS_TRANSLATE_NOOP("BackendChoice",
                                               "Wayland was chosen%1, but WAYLAND_DISPLAY is not "
                                               "set, so there is no Wayland compositor to connect "
                                               "to."),
                             {asked}));
    }
    if (environment.x11Display.empty()) {
      return refuse(sentence(RS_TRANSLATE_NOOP(
          "BackendChoice",
          "There is no display to run on: neither WAYLAND_DISPLAY nor DISPLAY is set.")));
    }
    return onX11(environment);
  }

  const std::string where =
      environment.waylandDisplay.empty() ? "WAYLAND_SOCKET" : environment.waylandDisplay;
  if (!probe || !probe->connected) {
    // A stale WAYLAND_DISPLAY in an X session should not keep the program from running.
    if (preference == BackendPreference::automatic && !environment.x11Display.empty()) {
      BackendChoice choice = onX11(environment);
      choice.notes.push_back("Cannot connect to the Wayland compositor at " + where +
                             "; running on the X display " + environment.x11Display + " instead");
      return choice;
    }
    return refuse(sentence(RS_TRANSLATE_NOOP("BackendChoice",
                                             "Cannot connect to the Wayland compositor at %1 (see "
                                             "the log)."),
                           {plain(where)}));
  }
  if (!probe->seat) {
    return refuse(sentence(RS_TRANSLATE_NOOP("BackendChoice",
                                             "The Wayland compositor at %1 has no seat, so no "
                                             "clipboard to watch."),
                           {plain(where)}));
  }

  if (probe->extDataControl || probe->wlrDataControl) {
    BackendChoice choice;
    choice.backend = Backend::wayland;
    // The standard protocol where both are offered; compositors are dropping the older one.
    choice.protocol = probe->extDataControl ? kExtDataControl : kWlrDataControl;
    if (!environment.waylandDisplay.empty()) {
      choice.qtPlatform = "wayland";
    } else if (!environment.x11Display.empty()) {
      // An inherited WAYLAND_SOCKET is one connection, and the clipboard takes it.
      choice.qtPlatform = "xcb";
      choice.notes.push_back("Only WAYLAND_SOCKET is set: the windows use the X display " +
                             environment.x11Display);
    } else {
      return refuse(sentence(RS_TRANSLATE_NOOP(
          "BackendChoice",
          "Only WAYLAND_SOCKET is set, which is one connection, and the program needs a second "
          "one for its windows: set WAYLAND_DISPLAY too.")));
    }
    return choice;
  }

  if (isGnome(environment.currentDesktop)) {
    // Whether the extension answers is known once the session bus is reached.
    BackendChoice choice;
    choice.backend = Backend::gnome;
    choice.qtPlatform = environment.waylandDisplay.empty() ? "xcb" : "wayland";
    return choice;
  }
  const Sentence compositor =
      environment.currentDesktop.empty()
          ? sentence(RS_TRANSLATE_NOOP("BackendChoice", "This Wayland compositor"))
          : sentence(RS_TRANSLATE_NOOP("BackendChoice", "This Wayland compositor (%1)"),
                     {plain(environment.currentDesktop)});
  //: %1 is "This Wayland compositor", %2 and %3 the names of two protocols.
  return refuse(sentence(
      RS_TRANSLATE_NOOP("BackendChoice",
                        "%1 offers neither %2 nor %3, through which a program "
                        "watches the clipboard: start Ravelstash with "
                        "--backend x11 to watch through XWayland, missing "
                        "copies made in Wayland windows."),
      {compositor, plain(std::string(kExtDataControl)), plain(std::string(kWlrDataControl))}));
}

}  // namespace ravelstash
