/*
 * Looks up values in memory and sends both setters through store(), which updates the current
 * value and appends to the write log. Tables live in a map of their own that objectForKey does not
 * search.
 */
#include "support/fake_defaults_store.h"

namespace ravelstash {

std::optional<DefaultsValue> FakeDefaultsStore::objectForKey(std::string_view key) {
  const auto found = values_.find(key);
  if (found == values_.end()) return std::nullopt;
  return found->second;
}

std::optional<DefaultsTable> FakeDefaultsStore::tableForKey(std::string_view key) {
  const auto found = tables.find(key);
  if (found == tables.end()) return std::nullopt;
  return found->second;
}

void FakeDefaultsStore::setInteger(std::string_view key, std::int64_t value) { store(key, value); }

void FakeDefaultsStore::setBool(std::string_view key, bool value) { store(key, value); }

void FakeDefaultsStore::store(std::string_view key, DefaultsValue value) {
  // Copies the value because the next line moves it away; writing an existing key replaces it here
  // but still adds a log entry.
  values_.insert_or_assign(std::string(key), value);
  writes_.emplace_back(std::string(key), std::move(value));
}

}  // namespace ravelstash
