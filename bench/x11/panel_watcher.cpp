/*
 * Presses keys through the XTest extension and reports when the panel's window appears or goes
 * away. The constructor maps keysyms to keycodes and asks for the root's substructure events,
 * which the wait methods read. A caller discards old events first, presses the shortcut, then
 * waits for the mapping; that wait stores the window which waitForUnmapped() looks for, so the
 * order matters.
 */
#include "panel_watcher.h"

#include <poll.h>
#include <xcb/xtest.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>

namespace ravelstash::bench {
namespace {

constexpr const char* kPanelTitle = "Clipboard History";

}  // namespace

PanelWatcher::PanelWatcher(const std::string& display) : x_(display) {
  wmName_ = atom(x_.c, "_NET_WM_NAME");
  const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(x_.c, x_.root, XCB_CW_EVENT_MASK, &mask);
  const xcb_setup_t* setup = xcb_get_setup(x_.c);
  auto* mapping = xcb_get_keyboard_mapping_reply(
      x_.c,
      xcb_get_keyboard_mapping(
          x_.c, setup->min_keycode,
          static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1)),
      nullptr);
  if (!mapping) throw std::runtime_error("no keyboard mapping");
  const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping);
  const int perCode = mapping->keysyms_per_keycode;
  const int count = xcb_get_keyboard_mapping_keysyms_length(mapping);
  for (int i = 0; i < count; ++i) {
    // The table holds perCode keysyms for each keycode in turn: with a minimum of 8 and 7 per
    // code, index 15 belongs to keycode 10. The first keycode found for a keysym is kept.
    const auto code = static_cast<xcb_keycode_t>(setup->min_keycode + i / perCode);
    keycodes_.try_emplace(keysyms[i], code);
  }
  std::free(mapping);
  xcb_flush(x_.c);
}

void PanelWatcher::discardEvents() {
  while (auto* event = xcb_poll_for_event(x_.c)) std::free(event);
}

Clock::time_point PanelWatcher::press(const std::vector<xcb_keysym_t>& keys) {
  for (xcb_keysym_t key : keys) fake(XCB_KEY_PRESS, key);
  // Released in reverse, as a hand lets go of a chord: the modifiers stay down until the last key
  // is up.
  for (auto it = keys.rbegin(); it != keys.rend(); ++it) fake(XCB_KEY_RELEASE, *it);
  // The fake events may still sit in the output buffer here, so the time is taken just before the
  // flush sends them.
  const auto at = Clock::now();
  xcb_flush(x_.c);
  return at;
}

std::optional<Clock::time_point> PanelWatcher::waitForMapped(Clock::duration timeout) {
  return waitFor(timeout, [this](std::uint8_t type, xcb_window_t window) {
    if (type != XCB_MAP_NOTIFY || !holdsPanel(window)) return false;
    // This is the root's child that was mapped, which may be a window manager's frame around the
    // panel, and it is the one whose unmapping is reported to us.
    shown_ = window;
    return true;
  });
}

std::optional<Clock::time_point> PanelWatcher::waitForUnmapped(Clock::duration timeout) {
  return waitFor(timeout, [this](std::uint8_t type, xcb_window_t window) {
    return (type == XCB_UNMAP_NOTIFY || type == XCB_DESTROY_NOTIFY) && window == shown_;
  });
}

std::optional<Clock::time_point> PanelWatcher::waitFor(
    Clock::duration timeout, const std::function<bool(std::uint8_t, xcb_window_t)>& wanted) {
  const auto deadline = Clock::now() + timeout;
  const int xfd = xcb_get_file_descriptor(x_.c);
  for (;;) {
    while (auto* event = xcb_poll_for_event(x_.c)) {
      // Taken before wanted() runs, since holdsPanel() makes round trips to the server that would
      // otherwise add to the measured time.
      const auto at = Clock::now();
      const auto type = static_cast<std::uint8_t>(event->response_type & 0x7f);
      xcb_window_t window = XCB_WINDOW_NONE;
      if (type == XCB_MAP_NOTIFY) {
        window = reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
      } else if (type == XCB_UNMAP_NOTIFY) {
        window = reinterpret_cast<xcb_unmap_notify_event_t*>(event)->window;
      } else if (type == XCB_DESTROY_NOTIFY) {
        window = reinterpret_cast<xcb_destroy_notify_event_t*>(event)->window;
      }
      std::free(event);
      // Events that do not match are dropped for good, so a later wait cannot find them.
      if (window != XCB_WINDOW_NONE && wanted(type, window)) return at;
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0 || xcb_connection_has_error(x_.c)) return std::nullopt;
    pollfd descriptor{xfd, POLLIN, 0};
    poll(&descriptor, 1, static_cast<int>(left.count()));
  }
}

void PanelWatcher::fake(std::uint8_t type, xcb_keysym_t key) {
  const auto code = keycodes_.find(key);
  // Thrown for a key the keyboard mapping lacks; keys queued before it have not been flushed by
  // press().
  if (code == keycodes_.end()) throw std::runtime_error("no keycode for a key we press");
  xcb_test_fake_input(x_.c, type, code->second, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
}

bool PanelWatcher::holdsPanel(xcb_window_t window) {
  // WM_CLASS holds two strings, each ended by a NUL. The explicit length of 11 keeps the NUL in
  // the prefix, so a longer name that merely begins the same way does not match.
  if (property(x_.c, window, wmName_) == kPanelTitle &&
      property(x_.c, window, XCB_ATOM_WM_CLASS).starts_with(std::string("ravelstash\0", 11))) {
    return true;
  }
  // A window manager may put the panel inside a frame of its own, so the children are searched
  // depth first. A window that is already gone gives no tree and counts as no match.
  auto* tree = xcb_query_tree_reply(x_.c, xcb_query_tree(x_.c, window), nullptr);
  if (!tree) return false;
  bool found = false;
  const xcb_window_t* children = xcb_query_tree_children(tree);
  for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i) {
    found = holdsPanel(children[i]);
  }
  std::free(tree);
  return found;
}

}  // namespace ravelstash::bench
