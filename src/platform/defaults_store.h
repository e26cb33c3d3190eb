// DefaultsStore: where the user's settings persist, key by key, types kept.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace ravelstash {

// A stored value as it was written: an integer stays an integer, text stays text.
using DefaultsValue = std::variant<std::int64_t, bool, double, std::string>;

// Named values stored under one key, in the store's order. An entry whose value is no
// DefaultsValue (a list, a nested table) keeps its name with no value, so that the caller can
// say which one it skipped.
using DefaultsTable = std::vector<std::pair<std::string, std::optional<DefaultsValue>>>;

class DefaultsStore {
 public:
  virtual ~DefaultsStore() = default;

  // The value stored under `key`, or absent. Never fails: an unreadable store reads as empty.
  virtual std::optional<DefaultsValue> objectForKey(std::string_view key) = 0;

  // The table stored under `key`; absent when there is none or the value is not a table.
  // Written by the user only, never by the program.
  virtual std::optional<DefaultsTable> tableForKey(std::string_view key) = 0;

  // Stores the value at once; a later load finds it with its type.
  virtual void setInteger(std::string_view key, std::int64_t value) = 0;
  virtual void setBool(std::string_view key, bool value) = 0;
};

}  // namespace ravelstash
