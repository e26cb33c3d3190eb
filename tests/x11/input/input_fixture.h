// InputFixture: a private Xvfb, the adapters' connection to it, and another client to play the
// user's programs: its windows, key grabs and tools such as xdotool and setxkbmap.
#pragma once

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/x11/x11_connection.h"
#include "x11/child_process.h"
#include "x11/xvfb_server.h"

namespace ravelstash::testing {

// Another program on the display: a connection of its own that keeps every event it receives.
class TestClient {
 public:
  using Clock = std::chrono::steady_clock;

  explicit TestClient(const std::string& display);
  ~TestClient();
  TestClient(const TestClient&) = delete;
  TestClient& operator=(const TestClient&) = delete;

  xcb_connection_t* get() const { return connection_; }
  xcb_window_t root() const { return root_; }

  // A top-level window with key, focus and structure events selected, returned once it is
  // mapped (and, under a window manager, framed and shown).
  xcb_window_t createWindow(xcb_window_t parent = XCB_WINDOW_NONE);
  xcb_window_t createUnmappedWindow(xcb_window_t parent = XCB_WINDOW_NONE);
  // Maps the window, or asks the window manager to; whether it was mapped within `timeout`.
  bool map(xcb_window_t window, Clock::duration timeout);
  // Reads what the server sent without waiting.
  void readEvents();
  // Reads events until `done` holds, checking at least every few milliseconds for state that
  // changes without an event to us; whether it held before `timeout`.
  bool waitUntil(const std::function<bool()>& done, Clock::duration timeout);

  // A passive grab of `keycode` with exactly `modifiers` on the root; whether it was granted.
  bool grabKey(xcb_keycode_t keycode, std::uint16_t modifiers);
  xcb_window_t focus();
  // Asks the window manager to minimise the window, as its own program would.
  void iconify(xcb_window_t window);
  void setFocus(xcb_window_t window);
  void setWindowProperty(xcb_window_t window, const std::string& name, xcb_window_t value);

  // Key presses received by our windows, and every event, oldest first.
  std::vector<xcb_key_press_event_t> keyPresses;
  std::vector<xcb_generic_event_t> events;

 private:
  void keep(const xcb_generic_event_t& event);

  xcb_connection_t* connection_ = nullptr;
  xcb_window_t root_ = XCB_WINDOW_NONE;
  std::vector<xcb_window_t> mapped_;
};

class InputFixture : public ::testing::Test {
 protected:
  using Clock = std::chrono::steady_clock;
  // Everything here happens in milliseconds; the bound allows for a machine shared with builds.
  static constexpr auto kGenerous = std::chrono::seconds(30);

  void SetUp() override;
  void TearDown() override;

  // Runs a program against the test's display to its end; its exit status.
  int run(std::vector<std::string> argv);
  // Starts openbox with a private home and returns once it manages the display.
  void startWindowManager();
  // Processes the adapters' events until `done` holds; whether it did in time.
  bool pumpUntil(const std::function<bool()>& done);

  std::unique_ptr<XvfbServer> server;
  std::unique_ptr<X11Connection> connection;  // the adapters' own
  std::unique_ptr<TestClient> client;
  std::string home;

 private:
  std::vector<ChildProcess> background_;
};

}  // namespace ravelstash::testing
