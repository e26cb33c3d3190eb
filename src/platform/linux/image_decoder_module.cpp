// The module that ModuleImageDecoder loads: libvips and its libraries live here alone.
#include "platform/linux/image_decoder_module.h"

#include "platform/linux/vips_image_decoder.h"

extern "C" __attribute__((visibility("default"))) ravelstash::ImageDecoder*
ravelstash_image_decoder() {
  static ravelstash::VipsImageDecoder decoder;
  return &decoder;
}
