// Shared set-up of the capture tests: a fake clipboard and the real Linux decoders.
#pragma once

#include <gtest/gtest.h>

#include "capture/clipboard_item.h"
#include "platform/thumbnailer/linux_decoders.h"
#include "support/fake_pasteboard.h"

namespace ravelstash {

class CaptureFixture : public ::testing::Test {
 protected:
  std::optional<ClipboardItem> capture(std::vector<FakePasteboard::Item> items,
                                       std::int64_t maxBytes = 20 << 20) {
    pasteboard_.setContents(std::move(items));
    return ClipboardItem::capture(pasteboard_, maxBytes, decoders_);
  }

  ClipboardItem::Kind kind(std::vector<FakePasteboard::Item> items) {
    auto item = capture(std::move(items));
    EXPECT_TRUE(item.has_value());
    return item ? item->kind() : ClipboardItem::Kind{};
  }

  static std::string bytes(const std::vector<std::uint8_t>& data) {
    return {data.begin(), data.end()};
  }

  FakePasteboard pasteboard_;
  LinuxDecoders linuxDecoders_;
  GioTypeDescriptions& types_ = linuxDecoders_.types;
  ContentDecoders decoders_ = linuxDecoders_.all();
};

}  // namespace ravelstash
