/*
 * Finds the readers module, loads it on first need and forwards calls through the table it hands
 * out. Callers get that table from module(), which gives null once the search has failed, so each
 * of them has its own answer for that case. RTF does not go through the module and so does not
 * cause it to load.
 */
#include "platform/content/loaded_readers.h"

#include <dlfcn.h>

#include <filesystem>

#include "platform/content/rtf_reader.h"
#include "platform/log.h"

namespace ravelstash {
namespace {

constexpr Logger kLogger("content");

}  // namespace

std::vector<std::string> LoadedReaders::modulePaths() {
  std::vector<std::string> paths;
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  // When the link cannot be read, only the installed path is tried.
  if (!error) paths.push_back((program.parent_path() / kReadersModuleName).string());
  paths.push_back(std::string(RS_INSTALLED_HELPER_DIR) + "/" + kReadersModuleName);
  return paths;
}

const ReadersModuleV1* LoadedReaders::module() {
  // Threads that arrive during the search wait for it to finish. A failure is kept like a success,
  // so the paths are not tried again.
  std::call_once(once_, [this] {
    std::string problems;
    for (const std::string& path : paths_) {
      // RTLD_NOW makes an unresolved symbol fail here, where the next path can still be tried.
      void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
      if (handle == nullptr) {
        const char* why = dlerror();
        problems += std::string(problems.empty() ? "" : "; ") + (why ? why : path);
        continue;
      }
      using Entry = const ReadersModuleV1* (*)();
      const auto entry = reinterpret_cast<Entry>(dlsym(handle, kReadersModuleEntry));
      module_ = entry != nullptr ? entry() : nullptr;
      // The handle stays open, as module_ points into the library.
      if (module_ != nullptr) return;
      problems += (problems.empty() ? "" : "; ") + path + " has no entry point";
      dlclose(handle);
    }
    kLogger.error("The content readers module cannot be loaded (" + problems +
                  "): HTML-only copies have no text, and types and files no descriptions");
  });
  return module_;
}

bool LoadedReaders::loaded() { return module() != nullptr; }

std::optional<std::string> LoadedReaders::description(std::string_view typeIdentifier) {
  const ReadersModuleV1* readers = module();
  if (readers == nullptr) return std::nullopt;
  std::lock_guard lock(typesMutex_);
  return readers->types->description(typeIdentifier);
}

ThemeIcon LoadedReaders::iconForFile(const std::string& path) {
  const ReadersModuleV1* readers = module();
  if (readers == nullptr) return {{"text-x-generic"}};
  std::lock_guard lock(typesMutex_);
  return readers->types->iconForFile(path);
}

std::optional<std::string> LoadedReaders::plainTextFromRtf(std::span<const std::uint8_t> data) {
  return RtfReader::plainText(data);
}

std::optional<std::string> LoadedReaders::plainTextFromHtml(std::span<const std::uint8_t> data) {
  const ReadersModuleV1* readers = module();
  if (readers == nullptr) return std::nullopt;
  // No lock is taken, as HtmlText builds its state anew in each call.
  return readers->plainTextFromHtml(data);
}

}  // namespace ravelstash
