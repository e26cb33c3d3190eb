/*
 * Forwards thumbnail requests to a decoder created inside a shared library, which is opened on the
 * first request. The candidate paths are tried in order under a once flag, so concurrent first
 * callers wait for a single attempt. Its outcome, a decoder or null, then serves later calls
 * without another try.
 */
#include "platform/linux/module_image_decoder.h"

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>

#include "platform/linux/image_decoder_module.h"
#include "platform/log.h"

namespace ravelstash {
namespace {

constexpr Logger kLogger{"images"};

}  // namespace

std::vector<std::string> ModuleImageDecoder::modulePaths() {
  std::vector<std::string> paths;
  std::error_code error;
  // The link holds the running binary's full path, so the working directory does not matter. If it
  // cannot be read, only the installed path is tried.
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) paths.push_back((program.parent_path() / kModuleName).string());
  paths.push_back(std::string(RS_INSTALLED_MODULE_DIR) + "/" + kModuleName);
  return paths;
}

ModuleImageDecoder::ModuleImageDecoder(std::vector<std::string> paths) : paths_(std::move(paths)) {}

std::optional<Thumbnail> ModuleImageDecoder::thumbnail(std::span<const std::uint8_t> data,
                                                       int maxWidth, int maxHeight) {
  ImageDecoder* decoder = load();
  if (decoder == nullptr) return std::nullopt;
  return decoder->thumbnail(data, maxWidth, maxHeight);
}

ImageDecoder* ModuleImageDecoder::load() {
  std::call_once(loaded_, [this] {
    for (const std::string& path : paths_) {
      // A path without a readable file is passed over before dlopen, so the per-file error is kept
      // for a module that exists but does not load.
      if (::access(path.c_str(), R_OK) != 0) continue;
      // Local: the module's libraries stay out of the way of everything else's symbols.
      void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
      if (module == nullptr) {
        const char* reason = ::dlerror();
        kLogger.error("Cannot load the image decoder " + loggableText(path) + ": " +
                      loggableText(reason != nullptr ? reason : "unknown"));
        continue;
      }
      auto* create = reinterpret_cast<ImageDecoderFactory>(::dlsym(module, kImageDecoderFactory));
      if (create != nullptr) decoder_ = create();
      // The module stays open here because decoder_ points into it; one that yields no decoder is
      // closed below and the next path tried.
      if (decoder_ != nullptr) return;
      ::dlclose(module);
    }
    kLogger.error("No image decoder module found: images are listed without thumbnails");
  });
  return decoder_;
}

}  // namespace ravelstash
