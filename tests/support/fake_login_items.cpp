/*
 * Counts each attempt before looking at the scripted failure, so failed calls count too; a failure
 * returns before the status can change.
 */
#include "support/fake_login_items.h"

namespace ravelstash {

std::optional<std::string> FakeLoginItems::registerItem() {
  ++registerCount_;
  if (failure_) return failure_;
  status_ = LoginItemStatus::enabled;
  return std::nullopt;
}

std::optional<std::string> FakeLoginItems::unregisterItem() {
  ++unregisterCount_;
  if (failure_) return failure_;
  status_ = LoginItemStatus::notRegistered;
  return std::nullopt;
}

}  // namespace ravelstash
