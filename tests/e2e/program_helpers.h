// Helpers of the whole-program tests: waiting on the program's log and on the display, and
// reading the clipboard as another program would.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "x11/child_process.h"

namespace ravelstash::testing {

// Waits are generous: they only bound a failure, never time a success.
constexpr auto kProgramWait = std::chrono::seconds(20);

bool containsLine(const ChildProcess& process, std::string_view text);
// Reads the process's output until it holds `text`; false when it ended or the time ran out.
bool waitFor(ChildProcess& process, std::string_view text);
bool waitUntil(const std::function<bool()>& done);
// How often `what` occurs in `text`.
std::size_t count(const std::string& text, std::string_view what);
bool visibleWindow(const std::string& name);
// What a shell command printed, stdout and stderr, once it ended.
std::string outputOf(const std::string& command);
// The clipboard as `type`, as xclip reads it; its default type when empty.
std::string readClipboard(const std::string& type = {});

}  // namespace ravelstash::testing
