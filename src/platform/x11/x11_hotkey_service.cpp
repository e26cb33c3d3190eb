#include "platform/x11/x11_hotkey_service.h"

#include <algorithm>
#include <vector>

#include "platform/log.h"
#include "platform/x11/key_grab.h"
#include "platform/x11/modifier_masks.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/xcb_ptr.h"
#include "platform/x11/xcb_xkb.h"
#include "platform/xkb/evdev_key_table.h"

namespace ravelstash {
namespace {

constexpr Logger kLogger{"hotkey"};

// X keycodes are evdev codes moved up by 8, a convention older than evdev.
constexpr std::uint16_t kEvdevOffset = 8;

}  // namespace

struct X11HotkeyService::State {
  struct Grabbed {
    std::uint64_t token;
    KeyGrab grab;
    HotkeyId id;
  };
  struct Installed {
    std::uint64_t token;
    std::shared_ptr<Handler> handler;
  };

  std::uint64_t nextToken = 1;
  std::vector<Grabbed> grabbed;
  std::vector<Installed> handlers;
  // Grabbed keys whose press was delivered and whose release has not come: with detectable
  // auto-repeat, a held key repeats as presses alone.
  std::vector<xcb_keycode_t> held;
  // Without detectable auto-repeat a repeat is a release and a press with the same time.
  std::optional<std::pair<xcb_keycode_t, xcb_timestamp_t>> lastRelease;
};

class X11HotkeyService::Registration : public HotkeyHandle {
 public:
  Registration(std::weak_ptr<State> state, std::uint64_t token)
      : state_(std::move(state)), token_(token) {}
  ~Registration() override {
    if (const std::shared_ptr<State> state = state_.lock()) {
      std::erase_if(state->grabbed, [&](const State::Grabbed& g) { return g.token == token_; });
    }
  }

 private:
  std::weak_ptr<State> state_;
  std::uint64_t token_;
};

class X11HotkeyService::InstalledHandler : public HotkeyHandle {
 public:
  InstalledHandler(std::weak_ptr<State> state, std::uint64_t token)
      : state_(std::move(state)), token_(token) {}
  ~InstalledHandler() override {
    if (const std::shared_ptr<State> state = state_.lock()) {
      std::erase_if(state->handlers, [&](const State::Installed& h) { return h.token == token_; });
    }
  }

 private:
  std::weak_ptr<State> state_;
  std::uint64_t token_;
};

X11HotkeyService::X11HotkeyService(X11Connection& connection)
    : connection_(connection), state_(std::make_shared<State>()) {
  xcb_connection_t* c = connection_.get();
  root_ = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  // Detectable auto-repeat makes a held key repeat as presses without releases, which tells a
  // repeat from a new press; without XKB the same-time release and press pair still does.
  const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_xkb_id);
  XcbPtr<xcb_xkb_use_extension_reply_t> xkb;
  if (extension != nullptr && extension->present) {
    xkb.reset(xcb_xkb_use_extension_reply(
        c, xcb_xkb_use_extension(c, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION), nullptr));
  }
  if (xkb && xkb->supported) {
    XcbPtr<xcb_xkb_per_client_flags_reply_t> flags{xcb_xkb_per_client_flags_reply(
        c,
        xcb_xkb_per_client_flags(c, XCB_XKB_ID_USE_CORE_KBD,
                                 XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT,
                                 XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT, 0, 0, 0),
        nullptr)};
  }
  connection_.addHandler(*this);
  connection_.processEvents();
}

X11HotkeyService::~X11HotkeyService() {
  connection_.removeHandler(*this);
  state_->grabbed.clear();  // ungrabs now, while the connection is sure to exist
}

std::unique_ptr<HotkeyHandle> X11HotkeyService::installHandler(Handler handler) {
  const std::uint64_t token = state_->nextToken++;
  state_->handlers.push_back({token, std::make_shared<Handler>(std::move(handler))});
  return std::make_unique<InstalledHandler>(state_, token);
}

std::variant<std::unique_ptr<HotkeyHandle>, std::int32_t> X11HotkeyService::registerHotkey(
    std::uint32_t keyCode, std::uint32_t carbonModifiers, HotkeyId id) {
  if (connection_.failed()) return kStatusNoDisplay;
  const std::optional<std::uint16_t> evdev =
      keyCode <= UINT16_MAX ? evdevFromVirtual(static_cast<std::uint16_t>(keyCode)) : std::nullopt;
  const xcb_setup_t* setup = xcb_get_setup(connection_.get());
  if (!evdev || *evdev + kEvdevOffset < setup->min_keycode ||
      *evdev + kEvdevOffset > setup->max_keycode) {
    return kStatusNoSuchKey;
  }
  const auto keycode = static_cast<xcb_keycode_t>(*evdev + kEvdevOffset);
  const std::uint16_t modifiers = modifier_masks::fromCarbon(carbonModifiers);
  // The server lets a client grab its own combination twice; one press must not have two owners.
  if (std::ranges::any_of(state_->grabbed, [&](const State::Grabbed& g) {
        return g.grab.keycode() == keycode && g.grab.modifiers() == modifiers;
      })) {
    return kStatusAlreadyTaken;
  }

  std::variant<KeyGrab, std::uint8_t> grab =
      KeyGrab::grab(connection_.get(), root_, keycode, modifiers);
  connection_.processEvents();
  if (connection_.failed()) return kStatusNoDisplay;
  if (const std::uint8_t* error = std::get_if<std::uint8_t>(&grab)) {
    return static_cast<std::int32_t>(*error);
  }
  const std::uint64_t token = state_->nextToken++;
  state_->grabbed.push_back({token, std::move(std::get<KeyGrab>(grab)), id});
  return std::make_unique<Registration>(state_, token);
}

void X11HotkeyService::handleEvent(const xcb_generic_event_t& event) {
  switch (event.response_type & 0x7f) {
    case XCB_KEY_PRESS:
      keyPressed(reinterpret_cast<const xcb_key_press_event_t&>(event));
      return;
    case XCB_KEY_RELEASE: {
      const auto& release = reinterpret_cast<const xcb_key_release_event_t&>(event);
      if (release.event != root_) return;
      std::erase(state_->held, release.detail);
      state_->lastRelease = std::pair(release.detail, release.time);
      return;
    }
    default:
      return;
  }
}

void X11HotkeyService::keyPressed(const xcb_key_press_event_t& press) {
  if (press.event != root_) return;
  State& state = *state_;
  const bool repeat =
      std::ranges::find(state.held, press.detail) != state.held.end() ||
      (state.lastRelease && *state.lastRelease == std::pair(press.detail, press.time));
  state.lastRelease.reset();
  if (repeat) {
    if (std::ranges::find(state.held, press.detail) == state.held.end()) {
      state.held.push_back(press.detail);
    }
    return;
  }
  const std::uint16_t modifiers = press.state & modifier_masks::kShortcutMask;
  const auto match = std::ranges::find_if(state.grabbed, [&](const State::Grabbed& g) {
    return g.grab.keycode() == press.detail && g.grab.modifiers() == modifiers;
  });
  // While one of our grabs is active every key comes to us; only our combinations count.
  if (match == state.grabbed.end()) return;
  state.held.push_back(press.detail);

  // A handler may register, unregister or install handlers, or process events: work on copies.
  const HotkeyId id = match->id;
  std::vector<std::shared_ptr<Handler>> handlers;
  for (const State::Installed& installed : state.handlers) handlers.push_back(installed.handler);
  if (handlers.empty()) kLogger.debug("Shortcut pressed with no handler installed");
  for (const std::shared_ptr<Handler>& handler : handlers) {
    if ((*handler)(id)) return;
  }
}

}  // namespace ravelstash
