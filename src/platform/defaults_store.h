// DefaultsStore: where the user's settings persist, key by key, types kept.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace ravelstash {

// A stored value as it was written: an integer stays an integer, text stays text.
using DefaultsValue = std::variant<std::int64_t, bool, double, std::string>;

class DefaultsStore {
 public:
  virtual ~DefaultsStore() = default;

  // The value stored under `key`, or absent. Never fails: an unreadable store reads as empty.
  virtual std::optional<DefaultsValue> objectForKey(std::string_view key) = 0;

  // Stores the value at once; a later load finds it with its type.
  virtual void setInteger(std::string_view key, std::int64_t value) = 0;
  virtual void setBool(std::string_view key, bool value) = 0;
};

}  // namespace ravelstash
