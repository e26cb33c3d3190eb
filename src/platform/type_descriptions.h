// TypeDescriptions: human names for clipboard type identifiers and icons for files.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ravelstash {

// A themed icon by name: the interface draws the first name its icon theme has.
struct ThemeIcon {
  std::vector<std::string> names;

  friend bool operator==(const ThemeIcon&, const ThemeIcon&) = default;
};

class TypeDescriptions {
 public:
  virtual ~TypeDescriptions() = default;

  // A localized description of the type, or absent when the system does not know it.
  virtual std::optional<std::string> description(std::string_view typeIdentifier) = 0;

  // The icon the desktop shows for the file at `path`; a generic file icon when the file is
  // missing or unknown.
  virtual ThemeIcon iconForFile(const std::string& path) = 0;
};

}  // namespace ravelstash
