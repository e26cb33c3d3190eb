// FakeLoginItems: a login-item service whose status and failures tests script.
#pragma once

#include "platform/login_items.h"

namespace ravelstash {

class FakeLoginItems : public LoginItems {
 public:
  explicit FakeLoginItems(LoginItemStatus status = LoginItemStatus::notRegistered)
      : status_(status) {}

  LoginItemStatus status() override { return status_; }

  // Succeed by moving the status to enabled or notRegistered, or fail with the scripted error
  // and leave it as it is.
  std::optional<std::string> registerItem() override;
  std::optional<std::string> unregisterItem() override;

  void setStatus(LoginItemStatus status) { status_ = status; }

  // Every later change fails with `message` until it is cleared with nullopt.
  void failWith(std::optional<std::string> message) { failure_ = std::move(message); }

  int registerCount() const { return registerCount_; }
  int unregisterCount() const { return unregisterCount_; }

 private:
  LoginItemStatus status_;
  std::optional<std::string> failure_;
  int registerCount_ = 0;
  int unregisterCount_ = 0;
};

}  // namespace ravelstash
