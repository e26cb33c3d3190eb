#include "platform/xdg/json_defaults_store.h"

#include <limits>
#include <utility>

#include "platform/log.h"
#include "platform/xdg/config_file.h"

namespace ravelstash {
namespace {

using Json = nlohmann::json;

const Logger kLog("settings");

// Our own file holds a few short keys, a few hundred bytes; one this large was not written by
// this program, and reading it must not cost memory without bound.
constexpr std::size_t kMaxFileBytes = 1 << 20;

// Settings are flat; nesting this deep is not a settings file, and writing it back (which
// recurses) must not exhaust the stack.
constexpr int kMaxNesting = 64;

// JSON integers in the int64 range, booleans, other numbers and strings; anything else is
// absent.
std::optional<DefaultsValue> scalar(const Json& value) {
  switch (value.type()) {
    case Json::value_t::number_integer:
      return value.get<std::int64_t>();
    case Json::value_t::number_unsigned: {
      const auto number = value.get<std::uint64_t>();
      if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return std::nullopt;
      }
      return static_cast<std::int64_t>(number);
    }
    case Json::value_t::boolean:
      return value.get<bool>();
    case Json::value_t::number_float:
      return value.get<double>();
    case Json::value_t::string:
      return value.get<std::string>();
    default:
      return std::nullopt;
  }
}

}  // namespace

JsonDefaultsStore::JsonDefaultsStore() : JsonDefaultsStore(defaultPath()) {}

JsonDefaultsStore::JsonDefaultsStore(std::filesystem::path file) : path_(std::move(file)) {
  load();
}

std::filesystem::path JsonDefaultsStore::defaultPath() {
  return configHome() / "ravelstash" / "settings.json";
}

void JsonDefaultsStore::load() {
  const ConfigFileContents contents = readConfigFile(path_, kMaxFileBytes);
  if (contents.error) {
    kLog.error(*contents.error + "; using the default settings");
    return;
  }
  if (!contents.text) return;

  bool tooDeep = false;
  const Json::parser_callback_t limitDepth = [&tooDeep](int depth, Json::parse_event_t, Json&) {
    if (depth > kMaxNesting) tooDeep = true;
    return !tooDeep;
  };
  Json document = Json::parse(*contents.text, limitDepth, /*allow_exceptions=*/false);
  if (tooDeep || document.is_discarded() || !document.is_object()) {
    kLog.error(path_.string() + " is not a JSON object of settings; using the default settings");
    return;
  }
  values_ = std::move(document);
}

std::optional<DefaultsValue> JsonDefaultsStore::objectForKey(std::string_view key) {
  const auto found = values_.find(std::string(key));
  if (found == values_.end()) return std::nullopt;
  return scalar(*found);
}

std::optional<DefaultsTable> JsonDefaultsStore::tableForKey(std::string_view key) {
  const auto found = values_.find(std::string(key));
  if (found == values_.end() || !found->is_object()) return std::nullopt;
  DefaultsTable table;
  for (const auto& [name, value] : found->items()) table.emplace_back(name, scalar(value));
  return table;
}

void JsonDefaultsStore::setInteger(std::string_view key, std::int64_t value) {
  values_[std::string(key)] = value;
  save();
}

void JsonDefaultsStore::setBool(std::string_view key, bool value) {
  values_[std::string(key)] = value;
  save();
}

void JsonDefaultsStore::save() {
  // Replacing bad UTF-8 (only a caller's key can carry it) keeps dump() from throwing.
  const std::string text =
      values_.dump(2, ' ', /*ensure_ascii=*/false, Json::error_handler_t::replace) + '\n';
  if (auto error = replaceConfigFile(path_, text)) {
    kLog.error("Could not save the settings: " + *error);
  }
}

}  // namespace ravelstash
