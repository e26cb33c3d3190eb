// The program's options: answered without a display, or passed to the running instance.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "e2e/program_fixture.h"
#include "e2e/program_helpers.h"
#include "x11/child_process.h"

namespace ravelstash::testing {
namespace {

// The status stays -1 when the program did not end within the wait, which no expected status
// equals.
struct Finished {
  int status = -1;
  std::string output;  // stdout and stderr
};

// Runs the program with `options` (shell words) to its end, its environment changed by `env`'s
// options.
Finished runProgram(const std::string& options, const std::string& env = {}) {
  // The shell splits the options into words, so "--toggle --quit" arrives as two arguments. Its
  // redirection merges stderr into stdout, which lets one string hold both.
  ChildProcess process({"sh", "-c", "env " + env + " " RS_PROGRAM_PATH " " + options + " 2>&1"});
  const bool ended = waitUntil([&] {
    // Reading while waiting keeps the pipe from filling up, which would block the program before
    // it could exit.
    process.readAvailable();
    return process.exitStatus().has_value();
  });
  EXPECT_TRUE(ended) << options << ": " << process.output();
  // Output written just before the exit may still be in the pipe, so it is drained before the
  // result is taken.
  while (process.readAvailable()) {
  }
  return {process.exitStatus().value_or(-1), process.output()};
}

// Status 0 goes with an answered option and 2 with a mistake on the command line. The backend
// choice does not count towards the one option allowed, as its case with --version shows.
TEST(ProgramOptions, HelpVersionAndMistakesNeedNoDisplay) {
  constexpr std::string_view kUsage = "Usage: ravelstash [--backend wayland|x11] [OPTION]\n";
  const struct {
    std::string options;
    int status;
    std::string start;  // what the output begins with
  } cases[] = {
      {"--version", 0, "ravelstash " RS_VERSION "\n"},
      {"--help", 0, std::string(kUsage)},
      {"-h", 0, std::string(kUsage)},
      {"--bogus", 2, "ravelstash: unknown option '--bogus'\n" + std::string(kUsage)},
      {"stray", 2, "ravelstash: unexpected argument 'stray'\n" + std::string(kUsage)},
      {"--toggle --quit", 2, "ravelstash: only one option at a time\n" + std::string(kUsage)},
      {"--backend", 2,
       "ravelstash: option '--backend' needs a value: wayland or x11\n" + std::string(kUsage)},
      {"--backend=x11 --version", 0, "ravelstash " RS_VERSION "\n"},
  };
  for (const auto& [options, status, start] : cases) {
    SCOPED_TRACE(options);
    // With both display variables removed, an option that tried to connect first could not give
    // its answer.
    const Finished finished = runProgram(options, "-u DISPLAY -u WAYLAND_DISPLAY");
    EXPECT_EQ(finished.status, status);
    // Compares just the beginning, since the usage text goes on after its first line.
    EXPECT_TRUE(finished.output.starts_with(start)) << finished.output;
  }
  // The prefix check above would let extra output through; this one compares the whole of it.
  EXPECT_EQ(runProgram("--version", "-u DISPLAY").output, "ravelstash " RS_VERSION "\n")
      << "exactly the version";
}

TEST_F(ProgramTest, SettingsOptionOpensTheRunningInstancesSettings) {
  ChildProcess program = startProgram();
  const Finished finished = runProgram("--settings");
  EXPECT_EQ(finished.status, 0);
  // The second process hands its request over silently; the window and the log line below belong
  // to the first.
  EXPECT_EQ(finished.output, "");
  EXPECT_TRUE(waitUntil([] { return visibleWindow("Ravelstash Settings"); }));
  EXPECT_TRUE(waitFor(program, "ravelstash[instance] Request from another start: settings"));
}

TEST_F(ProgramTest, QuitEndsTheRunningInstanceCleanlyAndFailsWhenNoneRuns) {
  ChildProcess program = startProgram();
  const Finished quit = runProgram("--quit");
  EXPECT_EQ(quit.status, 0) << quit.output;
  EXPECT_EQ(quit.output, "");
  // Ended by the time the command returned; collecting it may take a moment.
  EXPECT_TRUE(waitUntil([&] { return program.exitStatus().has_value(); }));
  EXPECT_EQ(program.exitStatus(), 0);
  EXPECT_TRUE(waitFor(program, "ravelstash[app] Ravelstash is quitting"));

  const Finished again = runProgram("--quit");
  // Having no instance to quit gives 1, distinct from the 2 of a mistaken command line.
  EXPECT_EQ(again.status, 1);
  EXPECT_EQ(again.output, "ravelstash: Ravelstash is not running on this display\n");
}

// The same option is sent twice to one instance: the first request opens the panel, the second
// closes it.
TEST_F(DesktopTest, ToggleOptionShowsAndHidesThePanel) {
  ChildProcess program = startProgram();
  copy(program, {"entry"});
  EXPECT_EQ(runProgram("--toggle").status, 0);
  EXPECT_TRUE(waitUntil([] { return visibleWindow("Clipboard History"); }));
  EXPECT_EQ(runProgram("--toggle").status, 0);
  EXPECT_TRUE(panelCloses());
  EXPECT_TRUE(waitUntil([&] {
    program.readAvailable();
    // Waiting for the message alone would be satisfied by the first request, so both are counted.
    return count(program.output(), "Request from another start: toggle") == 2;
  })) << program.output();
}

TEST_F(DesktopTest, ToggleOptionWithNoneRunningStartsAndShowsThePanel) {
  // No other instance exists yet, so this process has to stay and carry out the toggle itself.
  ChildProcess program = startProgram("--toggle");
  EXPECT_TRUE(waitUntil([] { return visibleWindow("Clipboard History"); }));
  // It is the instance now: a plain start hands over to it.
  const Finished second = runProgram("");
  // Handing over counts as success, though unlike the other requests a plain start says what it
  // did.
  EXPECT_EQ(second.status, 0);
  EXPECT_EQ(second.output,
            "Ravelstash is already running on this display; it was asked to open its settings.\n");
}

}  // namespace
}  // namespace ravelstash::testing
