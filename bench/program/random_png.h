// randomPng: the images the figures copy, made to a size.
#pragma once

#include <memory>
#include <string>

namespace ravelstash::bench {

// A PNG of random pixels, which does not compress: its size is about 3 bytes a pixel.
std::shared_ptr<const std::string> randomPng(int side, unsigned seed);

}  // namespace ravelstash::bench
