// X11Desktop: a private Xvfb with openbox and a tray host (trayer), the DISPLAY of all that
// starts after it.
#pragma once

#include <optional>
#include <string>

#include "x11/child_process.h"
#include "x11/xvfb_server.h"

namespace ravelstash::bench {

class X11Desktop {
 public:
  // Throws when openbox or trayer do not start.
  X11Desktop();

  const std::string& display() const { return server_.display(); }

 private:
  testing::XvfbServer server_;
  std::optional<testing::ChildProcess> wm_;
  std::optional<testing::ChildProcess> tray_;
};

}  // namespace ravelstash::bench
