// PasteboardFixture: an X11Pasteboard on the test's private Xvfb, and the other side's tools.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/x11/x11_pasteboard.h"
#include "support/pasteboard_wait.h"
#include "support/recording_log.h"
#include "support/test_bytes.h"
#include "x11/child_process.h"

namespace ravelstash::testing {

class PasteboardFixture : public ::testing::Test {
 protected:
  using Clock = std::chrono::steady_clock;
  // The pasteboard's own budget for one capture is 5 s; bounds here allow five times that.
  static constexpr auto kGenerous = std::chrono::seconds(25);

  void SetUp() override;
  void TearDown() override;

  // A file in the test's own directory holding `bytes`.
  std::string writeFile(const std::string& name, const std::string& bytes);

  // The project's test owner with `arguments`, owning CLIPBOARD once this returns.
  ChildProcess startOwner(const std::vector<std::string>& arguments);
  // xclip owning CLIPBOARD with `bytes` as `type`.
  ChildProcess copyWithXclip(const std::string& type, const std::string& bytes);
  // Waits until the change count differs from `from`; the new count.
  std::int64_t waitForChange(std::int64_t from);

  // Keeps the pasteboard answering requests until `done` holds; whether it did in time.
  bool serveUntil(const std::function<bool()>& done);

  // What `xclip -o -t type` gets from `selection`, while this process serves requests.
  struct Output {
    int exitStatus = -1;
    std::string bytes;
  };
  Output pasteWithXclip(const std::string& type, const std::string& selection = "clipboard");

  // The one item's types and data, read as a capture would.
  std::vector<std::string> itemTypes();
  std::optional<std::string> read(const std::string& type, std::int64_t maxLength = 20 << 20);

  std::unique_ptr<X11Pasteboard> pasteboard;
  RecordingLog log;
  std::string directory;
};

}  // namespace ravelstash::testing
