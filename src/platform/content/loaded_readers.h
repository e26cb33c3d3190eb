// LoadedReaders: the program's type descriptions and rich-text reader. RTF is read here; type
// descriptions, file icons and HTML come from the content readers module, loaded on the first
// content that needs one of them.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/content/readers_module.h"
#include "platform/rich_text.h"
#include "platform/type_descriptions.h"

namespace ravelstash {

class LoadedReaders final : public TypeDescriptions, public RichText {
 public:
  // Where the module is looked for, in order: beside the program, then where it is installed.
  static std::vector<std::string> modulePaths();

  explicit LoadedReaders(std::vector<std::string> paths = modulePaths())
      : paths_(std::move(paths)) {}

  // Without the module: absent descriptions, the generic file icon and no text of HTML, and one
  // log line saying why.
  std::optional<std::string> description(std::string_view typeIdentifier) override;
  ThemeIcon iconForFile(const std::string& path) override;
  std::optional<std::string> plainTextFromRtf(std::span<const std::uint8_t> data) override;
  std::optional<std::string> plainTextFromHtml(std::span<const std::uint8_t> data) override;

  // Whether the module is loaded; loads it when it was not yet tried.
  bool loaded();

 private:
  const ReadersModuleV1* module();

  std::vector<std::string> paths_;
  std::once_flag once_;
  // Never unloaded: what it made lives until the process ends.
  const ReadersModuleV1* module_ = nullptr;
  // Serializes the calls into GIO's descriptions, as one instance of them is shared.
  std::mutex typesMutex_;
};

}  // namespace ravelstash
