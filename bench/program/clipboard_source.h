// ClipboardSource: what the figures copy with, on any desktop: take the clipboard with some
// offers, keep changing it, or give it up as an owner that exits.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "program/logged_program.h"

namespace ravelstash::bench {

struct Offer {
  std::string target;
  std::shared_ptr<const std::string> data;
};

class ClipboardSource {
 public:
  virtual ~ClipboardSource() = default;
  // Takes the clipboard with `offers`; returns the moment just before the request left.
  virtual Clock::time_point take(std::vector<Offer> offers) = 0;
  // While on, takes the clipboard anew every few milliseconds with a new text.
  virtual void churn(bool on) = 0;
  // Gives the clipboard up and answers no more, as an owner that exits.
  virtual void release() = 0;
};

}  // namespace ravelstash::bench
