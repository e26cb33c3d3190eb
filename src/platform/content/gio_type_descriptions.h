// GioTypeDescriptions: type descriptions and file icons from the shared MIME database, via GIO.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "platform/type_descriptions.h"

namespace ravelstash {

class GioTypeDescriptions : public TypeDescriptions {
 public:
  // Only MIME types the database has an entry for (or an alias of one); MIME parameters such
  // as `;charset=utf-8` are ignored, and X11 target names like `UTF8_STRING` are unknown.
  std::optional<std::string> description(std::string_view typeIdentifier) override;

  // Judges a file by its name and kind, never by reading it: the path comes from another
  // application's clipboard.
  ThemeIcon iconForFile(const std::string& path) override;

 private:
  bool isRegistered(const std::string& mimeType);

  // Every type the database describes, read on the first description asked for.
  std::optional<std::unordered_set<std::string>> registered_;
};

}  // namespace ravelstash
