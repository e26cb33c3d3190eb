// ReadersModule: what the content readers module (ravelstash-readers.so) hands the program. The
// module holds the readers that need GIO and libxml2, so that the program maps those libraries
// only once content first needs them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/type_descriptions.h"

namespace ravelstash {

struct ReadersModuleV1 {
  TypeDescriptions* types;  // lives as long as the module
  std::optional<std::string> (*plainTextFromHtml)(std::span<const std::uint8_t> data);
};

// The module's one entry point, by this name.
inline constexpr const char* kReadersModuleEntry = "ravelstash_readers_v1";
inline constexpr const char* kReadersModuleName = "ravelstash-readers.so";

}  // namespace ravelstash

extern "C" const ravelstash::ReadersModuleV1* ravelstash_readers_v1();
