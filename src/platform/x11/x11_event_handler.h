// X11EventHandler: a part of the X11 clipboard that reacts to events of the shared connection.
#pragma once

#include <xcb/xcb.h>

namespace ravelstash {

class X11EventHandler {
 public:
  virtual ~X11EventHandler() = default;

  // Sees every event and error of the connection; ignores what is not its own.
  virtual void handleEvent(const xcb_generic_event_t& event) = 0;
};

}  // namespace ravelstash
