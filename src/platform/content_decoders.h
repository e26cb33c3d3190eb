// ContentDecoders: the decoders that classifying clipboard content needs, owned elsewhere.
#pragma once

namespace ravelstash {

class ImageDecoder;
class RichText;
class TypeDescriptions;

struct ContentDecoders {
  ImageDecoder& images;
  RichText& richText;
  TypeDescriptions& types;
};

}  // namespace ravelstash
