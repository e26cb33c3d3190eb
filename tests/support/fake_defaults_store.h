// FakeDefaultsStore: an in-memory defaults store that records every write.
#pragma once

#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "platform/defaults_store.h"

namespace ravelstash {

class FakeDefaultsStore : public DefaultsStore {
 public:
  using Values = std::map<std::string, DefaultsValue, std::less<>>;

  FakeDefaultsStore() = default;
  // Values stored before, as by an earlier run or another writer; not counted as writes.
  explicit FakeDefaultsStore(Values values) : values_(std::move(values)) {}

  std::optional<DefaultsValue> objectForKey(std::string_view key) override;
  std::optional<DefaultsTable> tableForKey(std::string_view key) override;
  void setInteger(std::string_view key, std::int64_t value) override;
  void setBool(std::string_view key, bool value) override;

  const Values& values() const { return values_; }

  // Tables the user wrote into the store; the program never writes one.
  std::map<std::string, DefaultsTable, std::less<>> tables;

  // Every write through the interface, in order.
  const std::vector<std::pair<std::string, DefaultsValue>>& writes() const { return writes_; }
  std::size_t writeCount() const { return writes_.size(); }

 private:
  void store(std::string_view key, DefaultsValue value);

  Values values_;
  std::vector<std::pair<std::string, DefaultsValue>> writes_;
};

}  // namespace ravelstash
