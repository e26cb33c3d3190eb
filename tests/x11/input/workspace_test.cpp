#include "platform/x11/x11_workspace.h"

#include <gtest/gtest.h>

#include <algorithm>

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
  void TearDown() override {
    workspace.reset();
    InputFixture::TearDown();
  }

  bool becomesFrontmost(xcb_window_t window) {
    return pumpUntil([&] { return workspace->frontmostWindow() == WindowRef{window}; });
  }

  xcb_window_t destroyedWindow() {
    const xcb_window_t window = client->createWindow();
    xcb_destroy_window(client->get(), window);
    client->focus();  // a round trip: the window is gone once it returns
    return window;
  }

  bool viewable(xcb_window_t window) {
    XcbPtr<xcb_get_window_attributes_reply_t> attributes{xcb_get_window_attributes_reply(
        client->get(), xcb_get_window_attributes(client->get(), window), nullptr)};
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
  }

  std::unique_ptr<X11Workspace> workspace;
};

TEST_F(WorkspaceTest, WithoutWindowManagerTheFocusedTopLevelIsFrontmost) {
  EXPECT_EQ(workspace->frontmostWindow(), std::nullopt);  // the focus follows the pointer

  const xcb_window_t top = client->createWindow();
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
  EXPECT_EQ(client->focus(), second);
  EXPECT_TRUE(workspace->isActive(WindowRef{second}));
  EXPECT_FALSE(workspace->isActive(WindowRef{first}));
}

TEST_F(WorkspaceTest, ActivatingAWindowThatIsGoneChangesNothing) {
  const xcb_window_t focused = client->createWindow();
  client->setFocus(focused);
  ASSERT_TRUE(becomesFrontmost(focused));

  const xcb_window_t gone = destroyedWindow();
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
  EXPECT_TRUE(client->waitUntil([&] { return client->focus() == first; }, kGenerous));
  EXPECT_TRUE(workspace->isActive(WindowRef{first}));
  EXPECT_FALSE(workspace->isActive(WindowRef{second}));

  workspace->activate(WindowRef{destroyedWindow()});
  workspace->activate(WindowRef{second});
  EXPECT_TRUE(becomesFrontmost(second));

  // A minimised window is unmapped: only the window manager can bring it back.
  client->iconify(second);
  ASSERT_TRUE(pumpUntil([&] { return !workspace->isActive(WindowRef{second}); }));
  workspace->activate(WindowRef{second});
  EXPECT_TRUE(becomesFrontmost(second));
}

TEST_F(WorkspaceTest, WindowsShownOnAllDesktopsStayWhenTheDesktopChanges) {
  startWindowManager();
  const xcb_window_t beforeMap = client->createUnmappedWindow();
  workspace->showOnAllDesktops(beforeMap);
  workspace->showOnAllDesktops(beforeMap);  // every show asks again
  ASSERT_TRUE(client->map(beforeMap, kGenerous));
  const xcb_window_t managed = client->createWindow();
  workspace->showOnAllDesktops(managed);
  const xcb_window_t ordinary = client->createWindow();

  ASSERT_EQ(run({"xdotool", "set_desktop", "1"}), 0);
  EXPECT_TRUE(client->waitUntil([&] { return !viewable(ordinary); }, kGenerous));
  EXPECT_TRUE(viewable(beforeMap));
  EXPECT_TRUE(viewable(managed));
}

TEST_F(WorkspaceTest, BeepRingsTheBell) {
  // XKB tells the clients that ask whenever the bell rings.
  xcb_connection_t* c = client->get();
  XcbPtr<xcb_xkb_use_extension_reply_t> xkb{xcb_xkb_use_extension_reply(
      c, xcb_xkb_use_extension(c, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION), nullptr)};
  ASSERT_TRUE(xkb && xkb->supported);
  XcbPtr<xcb_generic_error_t> error{xcb_request_check(
      c, xcb_xkb_select_events_checked(c, XCB_XKB_ID_USE_CORE_KBD, XCB_XKB_EVENT_TYPE_BELL_NOTIFY,
                                       0, XCB_XKB_EVENT_TYPE_BELL_NOTIFY, 0, 0, nullptr))};
  ASSERT_EQ(error, nullptr);
  const std::uint8_t xkbEvent = xcb_get_extension_data(c, &xcb_xkb_id)->first_event;

  workspace->beep();
  EXPECT_TRUE(client->waitUntil(
      [&] {
        return std::ranges::any_of(client->events, [&](const xcb_generic_event_t& event) {
          return (event.response_type & 0x7f) == xkbEvent && event.pad0 == XCB_XKB_BELL_NOTIFY;
        });
      },
      kGenerous));
}

}  // namespace
}  // namespace ravelstash::testing
