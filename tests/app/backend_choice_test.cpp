/*
 * Checks how a backend is chosen from the session's environment, the user's preference and what a
 * Wayland probe found. Two tables run chooseBackend() over sessions that work and sessions that
 * must be refused, and both also check needsWaylandProbe() for the same inputs. The last two tests
 * cover the translated form of a refusal and the parsing of preference names.
 */
#include "app/backend_choice.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/translate.h"

namespace ravelstash {
namespace {

constexpr WaylandProbe kWlr{.connected = true, .seat = true, .wlrDataControl = true};
// Offers both protocols, so a row using it shows that ext-data-control-v1 wins over the wlr one.
constexpr WaylandProbe kBoth{
    .connected = true, .seat = true, .extDataControl = true, .wlrDataControl = true};
constexpr WaylandProbe kNoDataControl{.connected = true, .seat = true};
// Has a data-control protocol, so that the missing seat is the only reason left to refuse.
constexpr WaylandProbe kNoSeat{.connected = true, .extDataControl = true};
// A probe that was made and failed to connect. This differs from std::nullopt in the tables, which
// means no probe was made.
constexpr WaylandProbe kUnreachable{};

// The fields in order: the WAYLAND_DISPLAY value, whether WAYLAND_SOCKET is set, the DISPLAY
// value, the desktop's name and the session type.
const SessionEnvironment kSway{"wayland-1", false, "", "sway", "wayland"};
// Differs from kSway only in having an X display, which decides whether an unreachable compositor
// leads to X11 or to a refusal.
const SessionEnvironment kSwayWithXWayland{"wayland-1", false, ":0", "sway", "wayland"};
// The desktop name is a colon-separated list here, so GNOME must be recognised as one part of it.
const SessionEnvironment kGnome{"wayland-0", false, ":0", "ubuntu:GNOME", "wayland"};
const SessionEnvironment kX11{"", false, ":0", "XFCE", "x11"};
const SessionEnvironment kNone{};
const SessionEnvironment kSocketOnly{"", true, "", "", ""};
const SessionEnvironment kSocketAndX11{"", true, ":1", "", ""};
// Claims a Wayland session but names no display. X11 is used as for kX11, but with a note saying
// why.
const SessionEnvironment kWaylandSessionWithoutDisplay{"", false, ":0", "KDE", "wayland"};

constexpr auto kAuto = BackendPreference::automatic;
constexpr auto kWayland = BackendPreference::wayland;
constexpr auto kX11Only = BackendPreference::x11;

TEST(BackendChoice, PicksTheBackendTheSessionAndTheUserAllow) {
  const struct {
    const char* name;
    SessionEnvironment environment;
    BackendPreference preference;
    // Also the expected answer of needsWaylandProbe(): a row holds a probe exactly when one should
    // be asked for.
    std::optional<WaylandProbe> probe;
    std::optional<Backend> backend;
    std::string protocol;
    std::string qtPlatform;
    std::string note;  // part of a log line, or empty for none
  } cases[] = {
      {"wlr only", kSway, kAuto, kWlr, Backend::wayland, "wlr-data-control-unstable-v1", "wayland",
       ""},
      {"ext preferred", kSway, kAuto, kBoth, Backend::wayland, "ext-data-control-v1", "wayland",
       ""},
      {"wayland chosen", kSwayWithXWayland, kWayland, kBoth, Backend::wayland,
       "ext-data-control-v1", "wayland", ""},
      {"plain X11", kX11, kAuto, std::nullopt, Backend::x11, "", "xcb", ""},
      {"x11 chosen beside data-control", kSwayWithXWayland, kX11Only, std::nullopt, Backend::x11,
       "", "xcb", "copies made in Wayland windows may be missed"},
      {"x11 chosen on GNOME", kGnome, kX11Only, std::nullopt, Backend::x11, "", "xcb",
       "through XWayland as chosen (--backend x11)"},
      {"stale WAYLAND_DISPLAY", kSwayWithXWayland, kAuto, kUnreachable, Backend::x11, "", "xcb",
       "Cannot connect to the Wayland compositor at wayland-1"},
      {"Wayland session without its variable", kWaylandSessionWithoutDisplay, kAuto, std::nullopt,
       Backend::x11, "", "xcb", "WAYLAND_DISPLAY is not set"},
      {"inherited socket, windows on X", kSocketAndX11, kAuto, kWlr, Backend::wayland,
       "wlr-data-control-unstable-v1", "xcb", "Only WAYLAND_SOCKET is set"},
      {"GNOME, through the shell's extension", kGnome, kAuto, kNoDataControl, Backend::gnome, "",
       "wayland", ""},
      {"GNOME, wayland chosen", kGnome, kWayland, kNoDataControl, Backend::gnome, "", "wayland",
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Choosing X11 must need no probe even beside a compositor, and neither must a session with no
    // Wayland display or socket.
    EXPECT_EQ(needsWaylandProbe(c.environment, c.preference), c.probe.has_value());
    // The source is the command line in each row, which is why the GNOME note quotes "--backend
    // x11".
    const BackendChoice choice =
        chooseBackend(c.environment, c.preference, PreferenceSource::commandLine, c.probe);
    EXPECT_EQ(choice.refusal, "");
    EXPECT_EQ(choice.backend, c.backend);
    EXPECT_EQ(choice.protocol, c.protocol);
    EXPECT_EQ(choice.qtPlatform, c.qtPlatform);
    if (c.note.empty()) {
      // The streamed message is evaluated only on failure, when there is a note, so front() is not
      // called on an empty list.
      EXPECT_TRUE(choice.notes.empty()) << choice.notes.front();
    } else {
      // ASSERT rather than EXPECT: it leaves the test before notes[0] could be read from an empty
      // list.
      ASSERT_EQ(choice.notes.size(), 1u);
      EXPECT_NE(choice.notes[0].find(c.note), std::string::npos) << choice.notes[0];
    }
  }
}

TEST(BackendChoice, RefusesWithOneSentenceWhereItCannotWatch) {
  const struct {
    const char* name;
    SessionEnvironment environment;
    BackendPreference preference;
    PreferenceSource source;
    // The same unreachable probe is refused here for two reasons: kSway has no X display to fall
    // back on, and with Wayland chosen explicitly an available X display is not used.
    std::optional<WaylandProbe> probe;
    // Compared whole, unlike the notes above, so a change of wording in a refusal has to be made
    // here too.
    std::string refusal;
  } cases[] = {
      {"another compositor", kSwayWithXWayland, kAuto, PreferenceSource::none, kNoDataControl,
       "This Wayland compositor (sway) offers neither ext-data-control-v1 nor "
       "wlr-data-control-unstable-v1, through which a program watches the clipboard: start "
       "Ravelstash with --backend x11 to watch through XWayland, missing copies made in Wayland "
       "windows."},
      {"wayland chosen without a compositor", kX11, kWayland, PreferenceSource::commandLine,
       std::nullopt,
       "Wayland was chosen (--backend wayland), but WAYLAND_DISPLAY is not set, so there is no "
       "Wayland compositor to connect to."},
      {"wayland chosen in the file", kX11, kWayland, PreferenceSource::settingsFile, std::nullopt,
       "Wayland was chosen (\"backend\": \"wayland\" in the settings file), but WAYLAND_DISPLAY "
       "is not set, so there is no Wayland compositor to connect to."},
      {"x11 chosen without DISPLAY", kSway, kX11Only, PreferenceSource::commandLine, std::nullopt,
       "X11 was chosen (--backend x11), but DISPLAY is not set, so there is no X display to run "
       "on."},
      {"no display at all", kNone, kAuto, PreferenceSource::none, std::nullopt,
       "There is no display to run on: neither WAYLAND_DISPLAY nor DISPLAY is set."},
      {"unreachable, nothing to fall back on", kSway, kAuto, PreferenceSource::none, kUnreachable,
       "Cannot connect to the Wayland compositor at wayland-1 (see the log)."},
      {"unreachable, wayland chosen", kSwayWithXWayland, kWayland, PreferenceSource::commandLine,
       kUnreachable, "Cannot connect to the Wayland compositor at wayland-1 (see the log)."},
      {"no seat", kSway, kAuto, PreferenceSource::none, kNoSeat,
       "The Wayland compositor at wayland-1 has no seat, so no clipboard to watch."},
      {"socket only", kSocketOnly, kAuto, PreferenceSource::none, kWlr,
       "Only WAYLAND_SOCKET is set, which is one connection, and the program needs a second one "
       "for its windows: set WAYLAND_DISPLAY too."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(needsWaylandProbe(c.environment, c.preference), c.probe.has_value());
    const BackendChoice choice = chooseBackend(c.environment, c.preference, c.source, c.probe);
    // A refusal carries no backend, just as a chosen backend in the test above carries an empty
    // refusal.
    EXPECT_EQ(choice.backend, std::nullopt);
    EXPECT_EQ(choice.refusal, c.refusal);
  }
}

// A translator that marks every text it knows, as a translation would change it.
struct Marking : Translator {
  std::optional<std::string> translate(const char*, const char* source, const char*,
                                       int) const override {
    // The brackets show which pieces went through the translator and how they were nested.
    return "<" + std::string(source) + ">";
  }
};

TEST(BackendChoice, ARefusalIsLoggedInEnglishAndShownTranslated) {
  const Marking marking;
  // The translator is set for the whole program and points at a local, so it is reset below before
  // the local goes away and before another test can see it.
  setTranslator(&marking);
  const BackendChoice choice =
      chooseBackend(kNone, kX11Only, PreferenceSource::settingsFile, std::nullopt);
  setTranslator(nullptr);
  // Stays English although the translator was active during the call, so the log does not depend
  // on the user's language.
  EXPECT_EQ(choice.refusal,
            "X11 was chosen (\"backend\": \"x11\" in the settings file), but DISPLAY is not set, "
            "so there is no X display to run on.");
  // The inner brackets surround the phrase naming where the choice came from, translated on its
  // own and then inserted into the sentence. The outer pair surrounds the sentence, so both pieces
  // were translated.
  EXPECT_EQ(choice.shownRefusal,
            "<X11 was chosen< (\"backend\": \"x11\" in the settings file)>, but DISPLAY is not "
            "set, so there is no X display to run on.>");
}

TEST(BackendChoice, PreferenceNamesAreExact) {
  EXPECT_EQ(parseBackendPreference("auto"), BackendPreference::automatic);
  EXPECT_EQ(parseBackendPreference("wayland"), BackendPreference::wayland);
  EXPECT_EQ(parseBackendPreference("x11"), BackendPreference::x11);
  // Case, an empty string, a near name and a trailing space each make the name unknown; nothing is
  // trimmed or folded, and the result is std::nullopt rather than the automatic choice.
  for (const char* other : {"", "X11", "Wayland", "xorg", "x11 "})
    EXPECT_EQ(parseBackendPreference(other), std::nullopt) << other;
}

}  // namespace
}  // namespace ravelstash
