// X11InstanceLock: one running Ravelstash per display, and requests from later starts to it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/x11/x11_event_handler.h"

namespace ravelstash {

class X11Connection;

class X11InstanceLock : public X11EventHandler {
 public:
  // What a later start asks of the running instance.
  enum class Request : std::uint32_t { openSettings = 1 };

  enum class Outcome { acquired, alreadyRunning, noDisplay };

  // Becomes the display's one instance, or, when another instance holds the display, hands
  // it `request` and returns null with `alreadyRunning`.
  static std::unique_ptr<X11InstanceLock> acquire(const std::string& displayName, Request request,
                                                  Outcome& outcome);
  ~X11InstanceLock() override;
  X11InstanceLock(const X11InstanceLock&) = delete;
  X11InstanceLock& operator=(const X11InstanceLock&) = delete;

  // Called for each request of a later start.
  std::function<void(Request)> onRequest;

  // Drive from the event loop: watch the descriptor, process when readable.
  int fileDescriptor() const;
  void processEvents();

  void handleEvent(const xcb_generic_event_t& event) override;

 private:
  X11InstanceLock(std::unique_ptr<X11Connection> connection, xcb_atom_t requestAtom);

  std::unique_ptr<X11Connection> connection_;
  xcb_atom_t requestAtom_;
};

}  // namespace ravelstash
