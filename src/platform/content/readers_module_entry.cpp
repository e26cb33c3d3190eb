// The content readers module's entry point: GIO's type descriptions and libxml2's HTML text.
#include "platform/content/gio_type_descriptions.h"
#include "platform/content/html_text.h"
#include "platform/content/readers_module.h"

extern "C" __attribute__((visibility("default"))) const ravelstash::ReadersModuleV1*
ravelstash_readers_v1() {
  static ravelstash::GioTypeDescriptions types;
  static const ravelstash::ReadersModuleV1 module{&types, &ravelstash::HtmlText::plainText};
  return &module;
}
