// The session bus of the tests: none, unless a test makes a private one of its own.
#pragma once

#include <cstdlib>

namespace ravelstash::testing {

// An address where no bus answers. Where DBUS_SESSION_BUS_ADDRESS is unset, libdbus starts a
// bus through the X server (dbus-x11) and writes under the home; where it is the desktop's, a
// test would reach the desktop's services. Either would make a test lean on the machine.
inline constexpr const char* kNoSessionBus = "unix:path=/nonexistent/session-bus";

// For this process and everything it starts.
inline void useNoSessionBus() { setenv("DBUS_SESSION_BUS_ADDRESS", kNoSessionBus, 1); }

}  // namespace ravelstash::testing
