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
  // Device pixels per point of the densest screen: thumbnails are made for it and no larger.
  double displayScale = 2;
};

}  // namespace ravelstash
