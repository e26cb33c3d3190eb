/*
 * Gives the X11 input tests a private server, a second client on it, and ways to run programs and
 * wait for their effects. TestClient reads its own connection into lists of events, key presses
 * and mapped windows, and its timed waits go through waitUntil. InputFixture owns the server, the
 * connection under test, the client and the background programs. Its pumpUntil processes the
 * tested connection inside the client's wait, so both advance on one thread. SetUp has to run
 * first, because the helpers need the server's display.
 */
#include "x11/input/input_fixture.h"

#include <poll.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "platform/x11/xcb_ptr.h"

namespace ravelstash::testing {
namespace {

// ICCCM's IconicState, as WM_CHANGE_STATE asks for it.
constexpr std::uint32_t kIconicState = 3;

// How often waits look again at state that changes without sending us an event (a window
// manager's properties, another client's key grabs).
constexpr auto kRecheck = std::chrono::milliseconds(10);

}  // namespace

TestClient::TestClient(const std::string& display) {
  connection_ = xcb_connect(display.c_str(), nullptr);
  if (xcb_connection_has_error(connection_)) throw std::runtime_error("cannot connect");
  root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
  // Window managers announce themselves and their active window on the root.
  const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
  // Event masks are kept per client, so this leaves a window manager's own selection on the root
  // untouched. The property events also wake waitUntil early.
  xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(connection_);
}

// Closing the connection makes the server drop this client's windows and key grabs, so destroying
// a TestClient frees the combinations it held.
TestClient::~TestClient() { xcb_disconnect(connection_); }

xcb_window_t TestClient::createWindow(xcb_window_t parent) {
  const xcb_window_t window = createUnmappedWindow(parent);
  if (!map(window, std::chrono::seconds(30))) throw std::runtime_error("test window not mapped");
  return window;
}

xcb_window_t TestClient::createUnmappedWindow(xcb_window_t parent) {
  const xcb_window_t window = xcb_generate_id(connection_);
  // map depends on the structure events selected here: without them no MapNotify reaches mapped_
  // and its wait runs out.
  const std::uint32_t mask = XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE |
                             XCB_EVENT_MASK_FOCUS_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
  xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window,
                    parent == XCB_WINDOW_NONE ? root_ : parent, 10, 10, 200, 100, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK, &mask);
  // Other connections may use the window as soon as this returns.
  focus();
  return window;
}

bool TestClient::map(xcb_window_t window, Clock::duration timeout) {
  xcb_map_window(connection_, window);
  xcb_flush(connection_);
  return waitUntil([&] { return std::ranges::find(mapped_, window) != mapped_.end(); }, timeout);
}

void TestClient::readEvents() {
  while (XcbPtr<xcb_generic_event_t> event{xcb_poll_for_event(connection_)}) keep(*event);
}

void TestClient::keep(const xcb_generic_event_t& event) {
  events.push_back(event);
  // The top bit marks events sent by a client through SendEvent. Masking it lets 0x82 count as a
  // key press just like 2.
  switch (event.response_type & 0x7f) {
    case XCB_KEY_PRESS:
      keyPresses.push_back(reinterpret_cast<const xcb_key_press_event_t&>(event));
      return;
    case XCB_MAP_NOTIFY:
      mapped_.push_back(reinterpret_cast<const xcb_map_notify_event_t&>(event).window);
      return;
    default:
      return;
  }
}

// Tests the condition before the deadline, so it is tested at least once even with a zero timeout.
// The 10 ms limit on poll also matters for events: done may make requests of its own, and xcb then
// queues events that the descriptor no longer signals. The next turn picks them up.
bool TestClient::waitUntil(const std::function<bool()>& done, Clock::duration timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    readEvents();
    if (done()) return true;
    if (Clock::now() >= deadline || xcb_connection_has_error(connection_)) return false;
    pollfd descriptor{xcb_get_file_descriptor(connection_), POLLIN, 0};
    poll(&descriptor, 1, static_cast<int>(kRecheck.count()));
  }
}

// Waits for the server's verdict: it refuses with an error when another client already holds the
// same key and modifiers.
bool TestClient::grabKey(xcb_keycode_t keycode, std::uint16_t modifiers) {
  XcbPtr<xcb_generic_error_t> error{xcb_request_check(
      connection_, xcb_grab_key_checked(connection_, 0, root_, modifiers, keycode,
                                        XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC))};
  return error == nullptr;
}

xcb_window_t TestClient::focus() {
  XcbPtr<xcb_get_input_focus_reply_t> reply{
      xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr)};
  return reply ? reply->focus : xcb_window_t{XCB_WINDOW_NONE};
}

void TestClient::iconify(xcb_window_t window) {
  XcbPtr<xcb_intern_atom_reply_t> atom{xcb_intern_atom_reply(
      connection_, xcb_intern_atom(connection_, 0, 15, "WM_CHANGE_STATE"), nullptr)};
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = atom->atom;
  message.data.data32[0] = kIconicState;
  // Sent to the root with the masks a window manager selects there, so it reaches the manager
  // rather than the window.
  xcb_send_event(connection_, 0, root_,
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(connection_);
}

void TestClient::setFocus(xcb_window_t window) {
  xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME);
  xcb_flush(connection_);
}

void TestClient::setWindowProperty(xcb_window_t window, const std::string& name,
                                   xcb_window_t value) {
  XcbPtr<xcb_intern_atom_reply_t> atom{xcb_intern_atom_reply(
      connection_, xcb_intern_atom(connection_, 0, name.size(), name.data()), nullptr)};
  xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, atom->atom, XCB_ATOM_WINDOW, 32,
                      1, &value);
  // A round trip: the property is set once this returns.
  XcbPtr<xcb_get_input_focus_reply_t> sync{
      xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr)};
}

void InputFixture::SetUp() {
  server = std::make_unique<XvfbServer>();
  connection = X11Connection::open(server->display());
  ASSERT_NE(connection, nullptr);
  client = std::make_unique<TestClient>(server->display());
  char pattern[] = "/tmp/rs-input-XXXXXX";
  // mkdtemp writes the final name into the array, so a string literal would not do. home is set
  // only on success, and TearDown removes nothing while it is empty.
  ASSERT_NE(mkdtemp(pattern), nullptr);
  home = pattern;
}

void InputFixture::TearDown() {
  // Background programs go first, while their display and home directory still exist.
  background_.clear();
  client.reset();
  connection.reset();
  server.reset();
  if (!home.empty()) std::filesystem::remove_all(home);
}

int InputFixture::run(std::vector<std::string> argv) {
  // env sets the display for the child alone and puts the program's name at argv[2], where the
  // failure message reads it. No X events are processed while the child runs, so callers have to
  // pump afterwards.
  argv.insert(argv.begin(), {"env", "DISPLAY=" + server->display()});
  ChildProcess child(argv);
  const auto deadline = Clock::now() + kGenerous;
  while (Clock::now() < deadline) {
    if (child.readAvailable()) {
      pollfd descriptor{child.outputDescriptor(), POLLIN, 0};
      poll(&descriptor, 1, 100);
      continue;
    }
    // Its output ended: it is exiting, or has.
    if (const std::optional<int> status = child.exitStatus()) return *status;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ADD_FAILURE() << argv[2] << " did not end in time";
  return -1;
}

void InputFixture::startWindowManager() {
  // A home of its own: openbox reads its configuration there and must not touch the user's.
  background_.emplace_back(std::vector<std::string>{
      "env", "DISPLAY=" + server->display(), "HOME=" + home, "XDG_CONFIG_HOME=" + home + "/config",
      "XDG_CACHE_HOME=" + home + "/cache", "XDG_DATA_HOME=" + home + "/data", "openbox",
      "--sm-disable"});
  const bool announced = client->waitUntil(
      [&] {
        xcb_connection_t* c = client->get();
        XcbPtr<xcb_intern_atom_reply_t> atom{xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, 24, "_NET_SUPPORTING_WM_CHECK"), nullptr)};
        XcbPtr<xcb_get_property_reply_t> check{xcb_get_property_reply(
            c, xcb_get_property(c, 0, client->root(), atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr)};
        // One window id takes 4 bytes; a missing property gives a length of 0, and the wait goes
        // on.
        return check && xcb_get_property_value_length(check.get()) == 4;
      },
      kGenerous);
  ASSERT_TRUE(announced) << "openbox did not start";
  // Openbox announces itself before its event loop runs and drops the map requests made
  // meanwhile: once it maps a probe window, it manages windows.
  const xcb_window_t probe = client->createUnmappedWindow();
  const auto deadline = Clock::now() + kGenerous;
  bool managing = false;
  while (!managing && Clock::now() < deadline) {
    // Each turn sends a new map request, since one that was dropped is not answered later.
    managing = client->map(probe, std::chrono::seconds(1));
  }
  xcb_destroy_window(client->get(), probe);
  xcb_flush(client->get());
  ASSERT_TRUE(managing) << "openbox does not manage windows";
}

bool InputFixture::pumpUntil(const std::function<bool()>& done) {
  // The poll inside waitUntil watches only the client's descriptor, so events for the tested
  // connection are picked up on a later turn, normally within 10 ms. They are processed before
  // done runs, which therefore sees their effects.
  return client->waitUntil(
      [&] {
        connection->processEvents();
        return done();
      },
      kGenerous);
}

}  // namespace ravelstash::testing
