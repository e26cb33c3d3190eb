// LoginItems: whether the program starts when the user logs in.
#pragma once

#include <optional>
#include <string>

namespace ravelstash {

enum class LoginItemStatus { notRegistered, enabled, requiresApproval, notFound };

class LoginItems {
 public:
  virtual ~LoginItems() = default;

  virtual LoginItemStatus status() = 0;

  // Makes the program start at login, or stop doing so. Returns a readable error on failure.
  virtual std::optional<std::string> registerItem() = 0;
  virtual std::optional<std::string> unregisterItem() = 0;
};

}  // namespace ravelstash
