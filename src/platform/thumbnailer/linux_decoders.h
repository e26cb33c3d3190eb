// LinuxDecoders: the Linux decoders for clipboard content, made and kept together.
#pragma once

#include "platform/content/gio_type_descriptions.h"
#include "platform/content/linux_rich_text.h"
#include "platform/content_decoders.h"
#include "platform/thumbnailer/vips_image_decoder.h"

namespace ravelstash {

struct LinuxDecoders {
  VipsImageDecoder images;
  LinuxRichText richText;
  GioTypeDescriptions types;

  ContentDecoders all() { return {images, richText, types}; }
};

}  // namespace ravelstash
