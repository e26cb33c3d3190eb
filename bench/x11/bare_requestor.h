// BareRequestor: a requestor that reads the clipboard to its end and does nothing else, the cost
// of the X transfer itself.
#pragma once

#include <xcb/xcb.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "program/logged_program.h"
#include "x_connection.h"

namespace ravelstash::bench {

class BareRequestor {
 public:
  explicit BareRequestor(const std::string& display);

  // The bytes of `target`, or absent when refused or stalled.
  std::optional<std::string> read(const std::string& target);

 private:
  // Appends the property's value to `data` and deletes it; the number of bytes it held.
  std::size_t take(std::string& data, xcb_atom_t& type);
  xcb_generic_event_t* waitFor(std::uint8_t type, Clock::time_point deadline);

  XConnection x_;
  xcb_atom_t clipboard_, incr_, property_;
  xcb_window_t window_;
};

}  // namespace ravelstash::bench
