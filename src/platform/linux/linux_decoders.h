// LinuxDecoders: the Linux decoders for clipboard content, made and kept together.
#pragma once

#include "platform/content_decoders.h"
#include "platform/linux/gio_type_descriptions.h"
#include "platform/linux/linux_rich_text.h"
#include "platform/linux/vips_image_decoder.h"

namespace ravelstash {

struct LinuxDecoders {
  VipsImageDecoder images;
  LinuxRichText richText;
  GioTypeDescriptions types;

  ContentDecoders all() { return {images, richText, types}; }
};

}  // namespace ravelstash
