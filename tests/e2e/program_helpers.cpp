/*
 * Runs small commands and polls log output or conditions for the whole-program tests. Both waiting
 * loops try their condition before they look at the clock, and after kProgramWait they return
 * false instead of failing the test, so callers must assert on the result. The output readers
 * build on waitUntil and return what was gathered even when the wait ran out.
 */
#include "e2e/program_helpers.h"

#include <cstdlib>
#include <thread>
#include <vector>

namespace ravelstash::testing {

using namespace std::chrono_literals;

bool containsLine(const ChildProcess& process, std::string_view text) {
  return process.output().find(text) != std::string::npos;
}

// A terminal ends its lines with CR LF, so whole-line matching does not fit: look for the text.
bool waitFor(ChildProcess& process, std::string_view text) {
  const auto deadline = std::chrono::steady_clock::now() + kProgramWait;
  while (!containsLine(process, text)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    // The last read may bring in the awaited text and report the end together, so the text is
    // looked for once more before giving up.
    if (!process.readAvailable() && !containsLine(process, text)) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

bool waitUntil(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + kProgramWait;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(50ms);
  }
  return true;
}

std::size_t count(const std::string& text, std::string_view what) {
  std::size_t found = 0;
  // Stepping on by one counts overlapping matches too: "aa" occurs twice in "aaa".
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++found;
  return found;
}

bool visibleWindow(const std::string& name) {
  return std::system(
             ("xdotool search --onlyvisible --name '^" + name + "$' >/dev/null 2>&1").c_str()) == 0;
}

std::string outputOf(const std::string& command) {
  ChildProcess process({"sh", "-c", command + " 2>&1"});
  waitUntil([&] { return !process.readAvailable(); });
  return process.output();
}

std::string readClipboard(const std::string& type) {
  std::vector<std::string> argv = {"xclip", "-o", "-selection", "clipboard"};
  if (!type.empty()) argv.insert(argv.end(), {"-t", type});
  ChildProcess reader(argv);
  waitUntil([&] { return !reader.readAvailable(); });
  return reader.output();
}

}  // namespace ravelstash::testing
