// ModuleImageDecoder: the libvips decoder, loaded from its own module with the first image.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/image_decoder.h"

namespace ravelstash {

// libvips brings a hundred libraries (OpenEXR, HDF5, poppler's, TLS, ...): loaded at start they
// cost tens of milliseconds and about 12 MB before anyone copies an image.
class ModuleImageDecoder : public ImageDecoder {
 public:
  // The file name of the module, and where it is looked for in order: beside the program (its
  // build tree), then in its installed place.
  static constexpr const char* kModuleName = "ravelstash-images.so";
  static std::vector<std::string> modulePaths();

  // `paths` in the order to try; the first that loads is kept for the program's life.
  explicit ModuleImageDecoder(std::vector<std::string> paths = modulePaths());

  // No thumbnail when the module cannot be loaded; that is logged once.
  std::optional<Thumbnail> thumbnail(std::span<const std::uint8_t> data, int maxWidth,
                                     int maxHeight) override;

 private:
  ImageDecoder* load();

  std::vector<std::string> paths_;
  std::once_flag loaded_;
  ImageDecoder* decoder_ = nullptr;  // lives in the module, which is never unloaded
};

}  // namespace ravelstash
