// JsonDefaultsStore: the user's settings as one JSON object in the XDG config folder.
#pragma once

#include <filesystem>

#include <nlohmann/json.hpp>

#include "platform/defaults_store.h"

namespace ravelstash {

class JsonDefaultsStore : public DefaultsStore {
 public:
  // The store at defaultPath().
  JsonDefaultsStore();

  // Loads `file` now. A missing file is an empty store; an unusable one (unreadable, not a JSON
  // object, beyond reason in size or nesting) is empty too, logged, and left as it is until a
  // setting is assigned.
  explicit JsonDefaultsStore(std::filesystem::path file);

  // $XDG_CONFIG_HOME/ravelstash/settings.json, or ~/.config/ravelstash/settings.json.
  static std::filesystem::path defaultPath();

  // JSON integers in the int64 range, booleans, other numbers and strings; anything else is
  // absent.
  std::optional<DefaultsValue> objectForKey(std::string_view key) override;
  // A JSON object; its members in the file's order of names.
  std::optional<DefaultsTable> tableForKey(std::string_view key) override;

  // Each writes the whole file at once, keeping keys written by others. A failed write is logged
  // and the value still holds for this run.
  void setInteger(std::string_view key, std::int64_t value) override;
  void setBool(std::string_view key, bool value) override;

 private:
  void load();
  void save();

  std::filesystem::path path_;
  nlohmann::json values_ = nlohmann::json::object();
};

}  // namespace ravelstash
