/*
 * Runs X11Workspace against a real X server to check which window it calls frontmost and how it
 * activates and floats windows, reads their class names and rings the bell. The workspace uses the
 * adapters' connection and `client` its own, so each sees the other's work only through the
 * server. Tests therefore pump the adapters' events for the workspace's view, and wait on the
 * client or make a round trip for the server's. Without a window manager the input focus decides
 * what is in front; tests that start openbox follow its active window instead.
 */
#include "platform/x11/x11_workspace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/x11/xcb_ptr.h"
#include "platform/x11/xcb_xkb.h"

#include "x11/input/input_fixture.h"

namespace ravelstash::testing {
namespace {

class WorkspaceTest : public InputFixture {
 protected:
  void SetUp() override {
    InputFixture::SetUp();
    workspace = std::make_unique<X11Workspace>(*connection);
  }
  // The workspace refers to `connection`, so it goes before the fixture takes that down.
  void TearDown() override {
    workspace.reset();
    InputFixture::TearDown();
  }

  // The focus is moved from another connection, so the workspace has to process events before its
  // answer can change. No frontmost window compares unequal to any `window`, and the result is
  // false when the time runs out.
  bool becomesFrontmost(xcb_window_t window) {
    return pumpUntil([&] { return workspace->frontmostWindow() == WindowRef{window}; });
  }

  // Gives an id that really named a window a moment ago, which is what the workspace holds when a
  // program closes its window.
  xcb_window_t destroyedWindow() {
    const xcb_window_t window = client->createWindow();
    xcb_destroy_window(client->get(), window);
    client->focus();  // a round trip: the window is gone once it returns
    return window;
  }

  // Viewable means the window and all its ancestors are mapped, so a window whose frame the window
  // manager hid does not count even if it is still mapped inside it. A window that is gone gives
  // no reply and counts as not viewable.
  bool viewable(xcb_window_t window) {
    XcbPtr<xcb_get_window_attributes_reply_t> attributes{xcb_get_window_attributes_reply(
        client->get(), xcb_get_window_attributes(client->get(), window), nullptr)};
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
  }

  // Whether the window manager lists `name` among the window's states.
  bool hasState(xcb_window_t window, std::string_view name) {
    xcb_connection_t* c = client->get();
    const auto intern = [&](std::string_view atom) {
      XcbPtr<xcb_intern_atom_reply_t> reply{
          xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, atom.size(), atom.data()), nullptr)};
      return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    };
    const xcb_atom_t wanted = intern(name);
    // Reads at most 64 atoms, since the length is in 32-bit units. A window without the property
    // gives an empty value, so the search below finds nothing.
    XcbPtr<xcb_get_property_reply_t> reply{xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, intern("_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 64), nullptr)};
    if (!reply) return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    // The value length is in bytes and an atom takes four: two states give 8 bytes, so the search
    // covers 8 / 4 = 2 atoms.
    return std::find(atoms, atoms + xcb_get_property_value_length(reply.get()) / 4, wanted) !=
           atoms + xcb_get_property_value_length(reply.get()) / 4;
  }

  std::unique_ptr<X11Workspace> workspace;
};

TEST_F(WorkspaceTest, WithoutWindowManagerTheFocusedTopLevelIsFrontmost) {
  EXPECT_EQ(workspace->frontmostWindow(), std::nullopt);  // the focus follows the pointer

  const xcb_window_t top = client->createWindow();
  // The focus goes to a nested window, as in programs that focus an inner widget; the answer must
  // be the top-level above it, and the child itself is not active.
  const xcb_window_t child = client->createWindow(top);
  client->setFocus(child);
  EXPECT_TRUE(becomesFrontmost(top));
  EXPECT_TRUE(workspace->isActive(WindowRef{top}));
  EXPECT_FALSE(workspace->isActive(WindowRef{child}));

  client->setFocus(XCB_WINDOW_NONE);
  EXPECT_TRUE(pumpUntil([&] { return workspace->frontmostWindow() == std::nullopt; }));
}

TEST_F(WorkspaceTest, WithoutWindowManagerActivationFocusesTheWindow) {
  const xcb_window_t first = client->createWindow();
  const xcb_window_t second = client->createWindow();
  client->setFocus(first);
  ASSERT_TRUE(becomesFrontmost(first));

  workspace->activate(WindowRef{second});
  // Asked without waiting: activate must have reached the server before it returns, or this query
  // from another connection could overtake it.
  EXPECT_EQ(client->focus(), second);
  EXPECT_TRUE(workspace->isActive(WindowRef{second}));
  EXPECT_FALSE(workspace->isActive(WindowRef{first}));
}

TEST_F(WorkspaceTest, ActivatingAWindowThatIsGoneChangesNothing) {
  const xcb_window_t focused = client->createWindow();
  client->setFocus(focused);
  ASSERT_TRUE(becomesFrontmost(focused));

  const xcb_window_t gone = destroyedWindow();
  // Window ids have 32 bits. Cut to that size, 1 << 40 becomes 0, the id of no window, and
  // focusing that would take the focus away from `focused`.
  for (const std::uint64_t id : {std::uint64_t{gone}, std::uint64_t{0}, std::uint64_t{1} << 40}) {
    workspace->activate(WindowRef{id});
    EXPECT_FALSE(workspace->isActive(WindowRef{id}));
  }
  EXPECT_EQ(client->focus(), focused);
  EXPECT_EQ(workspace->frontmostWindow(), WindowRef{focused});
}

TEST_F(WorkspaceTest, PropertiesLeftByAWindowManagerThatExitedAreIgnored) {
  const xcb_window_t focused = client->createWindow();
  const xcb_window_t other = client->createWindow();
  client->setFocus(focused);
  // What a window manager that died leaves behind: its check window is gone.
  client->setWindowProperty(client->root(), "_NET_SUPPORTING_WM_CHECK", destroyedWindow());
  // Names a window other than the focused one, so believing the stale property would give a
  // different answer from following the focus.
  client->setWindowProperty(client->root(), "_NET_ACTIVE_WINDOW", other);

  EXPECT_TRUE(becomesFrontmost(focused));
  workspace->activate(WindowRef{other});
  EXPECT_EQ(client->focus(), other);  // by SetInputFocus, not by a message nobody reads
}

TEST_F(WorkspaceTest, UnderAWindowManagerTheActiveWindowIsFrontmostAndActivationMovesIt) {
  startWindowManager();
  const xcb_window_t first = client->createWindow();
  ASSERT_TRUE(becomesFrontmost(first));  // openbox focuses new windows
  const xcb_window_t second = client->createWindow();
  ASSERT_TRUE(becomesFrontmost(second));
  EXPECT_FALSE(workspace->isActive(WindowRef{first}));

  workspace->activate(WindowRef{first});
  EXPECT_TRUE(becomesFrontmost(first));
  // The active window property and the input focus are separate things the window manager changes,
  // so the focus is waited for on its own.
  EXPECT_TRUE(client->waitUntil([&] { return client->focus() == first; }, kGenerous));
  EXPECT_TRUE(workspace->isActive(WindowRef{first}));
  EXPECT_FALSE(workspace->isActive(WindowRef{second}));

  // The request for a dead window comes right before a valid one, whose activation must still go
  // through.
  workspace->activate(WindowRef{destroyedWindow()});
  workspace->activate(WindowRef{second});
  EXPECT_TRUE(becomesFrontmost(second));

  // A minimised window is unmapped: only the window manager can bring it back.
  client->iconify(second);
  // Waits for the minimising to take effect; otherwise the last check could pass on the state from
  // before it.
  ASSERT_TRUE(pumpUntil([&] { return !workspace->isActive(WindowRef{second}); }));
  workspace->activate(WindowRef{second});
  EXPECT_TRUE(becomesFrontmost(second));
}

TEST_F(WorkspaceTest, FloatingWindowsStayWhenTheDesktopChangesAndSkipTheTaskbar) {
  startWindowManager();
  // Covers both ways into a state: before mapping, a window carries its states as a property for
  // the window manager to read, while a mapped one has to ask the window manager to change them.
  const xcb_window_t beforeMap = client->createUnmappedWindow();
  workspace->floatOnAllDesktops(beforeMap);
  workspace->floatOnAllDesktops(beforeMap);  // every show asks again
  ASSERT_TRUE(client->map(beforeMap, kGenerous));
  const xcb_window_t managed = client->createWindow();
  workspace->floatOnAllDesktops(managed);
  const xcb_window_t ordinary = client->createWindow();

  ASSERT_EQ(run({"xdotool", "set_desktop", "1"}), 0);
  // The ordinary window vanishing proves that the desktop has changed; only then does it mean
  // anything that the other two are still viewable.
  EXPECT_TRUE(client->waitUntil([&] { return !viewable(ordinary); }, kGenerous));
  EXPECT_TRUE(viewable(beforeMap));
  EXPECT_TRUE(viewable(managed));
  for (const xcb_window_t window : {beforeMap, managed}) {
    EXPECT_TRUE(hasState(window, "_NET_WM_STATE_SKIP_TASKBAR"));
    EXPECT_TRUE(hasState(window, "_NET_WM_STATE_SKIP_PAGER"));
  }
  EXPECT_FALSE(hasState(ordinary, "_NET_WM_STATE_SKIP_TASKBAR"));
}

// WM_CLASS as other programs set it, well or badly: a bounded answer, never a long read.
TEST_F(WorkspaceTest, WindowClassNamesAreWmClassesTwoNames) {
  using Names = std::vector<std::string>;
  const auto intern = [&](std::string_view name) {
    XcbPtr<xcb_intern_atom_reply_t> reply{xcb_intern_atom_reply(
        client->get(), xcb_intern_atom(client->get(), 0, name.size(), name.data()), nullptr)};
    return reply->atom;
  };
  struct Case {
    const char* name;
    std::optional<std::string> value;  // absent: no property
    xcb_atom_t type;
    std::uint8_t format;
    Names expected;
  };
  // The class name lies behind 4097 bytes. The expected answer is no names at all, not a cut-off
  // instance name.
  const std::string huge = std::string(4096, 'a') + '\0' + "XTerm" + '\0';
  // Lengths are explicit because the values contain NULs: "xterm\0XTerm\0" is 5 + 1 + 5 + 1 = 12
  // bytes. Empty names are dropped, a last name may lack its NUL, and names after the second are
  // ignored.
  const std::vector<Case> cases = {
      {"instance and class",
       std::string("xterm\0XTerm\0", 12),
       XCB_ATOM_STRING,
       8,
       {"xterm", "XTerm"}},
      {"class unterminated",
       std::string("st-256color\0St", 14),
       XCB_ATOM_STRING,
       8,
       {"st-256color", "St"}},
      {"empty instance", std::string("\0Lxterminal\0", 12), XCB_ATOM_STRING, 8, {"Lxterminal"}},
      {"more than two names", std::string("a\0b\0c\0", 6), XCB_ATOM_STRING, 8, {"a", "b"}},
      {"UTF8_STRING",
       std::string("kitty\0kitty\0", 12),
       intern("UTF8_STRING"),
       8,
       {"kitty", "kitty"}},
      {"no property", std::nullopt, XCB_ATOM_STRING, 8, {}},
      {"not a string", std::string("xterm\0XTerm\0", 12), XCB_ATOM_INTEGER, 8, {}},
      {"format 32", std::string("xtermXTerm\0\0", 12), XCB_ATOM_STRING, 32, {}},
      {"huge", huge, XCB_ATOM_STRING, 8, {}},
      {"empty", std::string(), XCB_ATOM_STRING, 8, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new window for each case, so no property is left over from the one before.
    const xcb_window_t window = client->createUnmappedWindow();
    if (c.value) {
      // X counts the length in units of the format: 12 bytes are 12 units at format 8 but 12 / (32
      // / 8) = 3 at format 32. An empty value still creates the property, unlike an absent one.
      xcb_change_property(client->get(), XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, c.type,
                          c.format, static_cast<std::uint32_t>(c.value->size() / (c.format / 8)),
                          c.value->data());
    }
    client->focus();  // a round trip: the property is set once it returns
    EXPECT_EQ(workspace->windowClassNames(WindowRef{window}), c.expected);
  }
  for (const std::uint64_t id :
       {std::uint64_t{destroyedWindow()}, std::uint64_t{0}, std::uint64_t{1} << 40}) {
    EXPECT_EQ(workspace->windowClassNames(WindowRef{id}), Names{});
  }
}

TEST_F(WorkspaceTest, BeepRingsTheBell) {
  // XKB tells the clients that ask whenever the bell rings.
  xcb_connection_t* c = client->get();
  // Each connection must announce XKB before the server accepts its other XKB requests.
  XcbPtr<xcb_xkb_use_extension_reply_t> xkb{xcb_xkb_use_extension_reply(
      c, xcb_xkb_use_extension(c, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION), nullptr)};
  ASSERT_TRUE(xkb && xkb->supported);
  // Checking the request waits for the server's answer, so the selection is in force before the
  // bell rings.
  XcbPtr<xcb_generic_error_t> error{xcb_request_check(
      c, xcb_xkb_select_events_checked(c, XCB_XKB_ID_USE_CORE_KBD, XCB_XKB_EVENT_TYPE_BELL_NOTIFY,
                                       0, XCB_XKB_EVENT_TYPE_BELL_NOTIFY, 0, 0, nullptr))};
  ASSERT_EQ(error, nullptr);
  const std::uint8_t xkbEvent = xcb_get_extension_data(c, &xcb_xkb_id)->first_event;

  workspace->beep();
  EXPECT_TRUE(client->waitUntil(
      [&] {
        // All XKB events share one event code, and the kind is in the second byte, which the
        // generic struct calls `pad0`. The mask removes the bit that marks events sent by a
        // client.
        return std::ranges::any_of(client->events, [&](const xcb_generic_event_t& event) {
          return (event.response_type & 0x7f) == xkbEvent && event.pad0 == XCB_XKB_BELL_NOTIFY;
        });
      },
      kGenerous));
}

}  // namespace
}  // namespace ravelstash::testing
