// rs_program_bench: the built program measured from outside, on a private Xvfb with openbox and a
// tray host: launch to first capture, copy to history, a 20 MB image against the bare X
// transfer, memory over 50 text and 50 image entries, idle CPU and wakeups, idle memory beside a
// minimal Qt tray program, how long the shortcut waits behind owners that stall, and how many
// of a burst of short-lived copies it records. Reports figures; a slow figure never fails the
// run.
//
//   rs_program_bench [--wayland] [path/to/ravelstash]   (or RAVELSTASH=path; default: the one
//                                                      built here)
//   --wayland: in the Wayland session it runs in (scripts/headless-sway), with wl-copy as the
//   other programs: launch to first capture, memory, idle and the burst
//   --gnome: the same in the GNOME Shell session it runs in (scripts/headless-gnome, with the
//   extension made for the program measured: bench/x11/gnome-extension), copied by an X11
//   owner through the shell's Xwayland
//   RS_BENCH_IDLE_SECONDS=N  the idle window (60 s by default)
//   RS_BENCH_RUNS=N          repetitions of each timed figure (5 by default)
//   RS_BENCH_BURST=N         copies in the burst (2,000 by default)
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>

#include "bare_requestor.h"
#include "burst_figures.h"
#include "capture_figures.h"
#include "clipboard_owner.h"
#include "panel_figures.h"
#include "panel_watcher.h"
#include "program/idle_figures.h"
#include "program/private_environment.h"
#include "program/program_rig.h"
#include "program/reference_tray.h"
#include "startup_figures.h"
#include "wayland/wl_copy_source.h"
#include "x11_desktop.h"

namespace ravelstash::bench {
namespace {

int envNumber(const char* name, int fallback) {
  const char* value = std::getenv(name);
  return value && *value ? std::atoi(value) : fallback;
}

// Memory and idle, each in a fresh program whose history holds only what they copy; then the
// burst, and the table.
void measureMemoryIdleAndBurst(ProgramRig& rig, StartupFigures& startup, IdleFigures& idle,
                               BurstFigures& burst) {
  {
    auto program = rig.start();
    startup.textMemory(*program);
  }
  {
    auto program = rig.start();
    startup.memory(*program);
    idle.measure(*program);
  }
  burst.measure();
  rig.table().print();
  startup.printFirstLaunch();
}

// Every figure on one X11 desktop, in one table. The text, panel and large image figures share
// one program; memory and idle get a fresh one, whose history holds only what they copy.
void measureOnX11(ProgramRig& rig, int burstCopies) {
  X11Desktop desktop;
  ClipboardOwner owner(desktop.display());
  BareRequestor requestor(desktop.display());
  PanelWatcher watcher(desktop.display());
  ReferenceTray reference(rig);
  StartupFigures startup(rig, reference, owner);
  CaptureFigures capture(rig, owner, requestor);
  PanelFigures panel(rig, owner, watcher);
  IdleFigures idle(rig, reference);
  BurstFigures burst(rig, owner, burstCopies);

  reference.measure();
  startup.launches();
  {
    auto program = rig.start();
    capture.copyText(*program);
    panel.shortcut(*program);
    capture.largeImage(*program);
  }
  measureMemoryIdleAndBurst(rig, startup, idle, burst);
}

// The figures that need no panel or X11 transfer of our own: launch, memory, idle and the burst,
// copied by `source`.
void measureOnWayland(ProgramRig& rig, ClipboardSource& source, int burstCopies) {
  ReferenceTray reference(rig);
  StartupFigures startup(rig, reference, source);
  IdleFigures idle(rig, reference);
  BurstFigures burst(rig, source, burstCopies);

  reference.measure();
  startup.launches();
  measureMemoryIdleAndBurst(rig, startup, idle, burst);
}

}  // namespace
}  // namespace ravelstash::bench

int main(int argc, char** argv) {
  using namespace ravelstash::bench;
  std::string program = RS_PROGRAM_PATH;
  if (const char* chosen = std::getenv("RAVELSTASH"); chosen && *chosen) program = chosen;
  BenchDesktop desktop = BenchDesktop::x11;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--wayland") {
      desktop = BenchDesktop::wayland;
    } else if (std::string(argv[i]) == "--gnome") {
      desktop = BenchDesktop::gnome;
    } else {
      program = argv[i];
    }
  }
  const int runs = std::max(1, envNumber("RS_BENCH_RUNS", 5));
  const int idleSeconds = std::max(1, envNumber("RS_BENCH_IDLE_SECONDS", 60));
  signal(SIGPIPE, SIG_IGN);
  try {
    PrivateEnvironment environment(desktop);
    const char* where[] = {"on a private Xvfb with openbox and trayer",
                           "in this Wayland session, wl-copy copying",
                           "in this GNOME Shell session, an X11 owner copying through Xwayland"};
    std::printf("rs_program_bench: %s %s; %d runs a figure, %d s idle\n", program.c_str(),
                where[static_cast<int>(desktop)], runs, idleSeconds);
    std::fflush(stdout);
    ProgramRig rig(program, runs, idleSeconds);
    const int burstCopies = std::max(1, envNumber("RS_BENCH_BURST", 2000));
    if (desktop == BenchDesktop::x11) {
      measureOnX11(rig, burstCopies);
    } else if (desktop == BenchDesktop::wayland) {
      WlCopySource source;
      measureOnWayland(rig, source, burstCopies);
    } else {
      // The shell's Xwayland, whose clipboard the shell shares with its Wayland clients.
      const char* display = std::getenv("DISPLAY");
      if (!display || !*display) throw std::runtime_error("this GNOME Shell runs no Xwayland");
      ClipboardOwner owner(display);
      measureOnWayland(rig, owner, burstCopies);
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "rs_program_bench: %s\n", error.what());
    return 1;
  }
  return 0;
}
