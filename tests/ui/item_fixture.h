// Clipboard items for the widget tests, captured from a fake clipboard with the real decoders.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capture/clipboard_item.h"
#include "platform/content/gio_type_descriptions.h"
#include "platform/content/linux_rich_text.h"
#include "platform/thumbnailer/vips_image_decoder.h"
#include "support/fake_pasteboard.h"
#include "support/image_fixtures.h"

namespace ravelstash {

// Each helper puts its data on the one fake pasteboard, as another program would, and captures it
// from there, so a widget test gets an item that went through the real decoders. Every call
// replaces what the pasteboard offered before.
class ItemFixture : public ::testing::Test {
 protected:
  ClipboardItem captured(std::vector<FakePasteboard::Offer> offers) {
    pasteboard_.setContents({std::move(offers)});
    auto item = ClipboardItem::capture(pasteboard_, 20 << 20, decoders_);
    EXPECT_TRUE(item.has_value());
    return *item;
  }

  ClipboardItem text(const std::string& text) { return captured({{"UTF8_STRING", text}}); }
  ClipboardItem image(int width, int height) {
    const auto png = fixtures::png(width, height);
    return captured({{"image/png", std::string(png.begin(), png.end())}});
  }
  // An image as it is listed before its thumbnail is made.
  ClipboardItem undecodedImage(int width, int height) {
    const auto png = fixtures::png(width, height);
    pasteboard_.setContents({{{"image/png", std::string(png.begin(), png.end())}}});
    return *ClipboardItem::capture(pasteboard_, 20 << 20, decoders_,
                                   ClipboardItem::ImageDecoding::later);
  }
  ClipboardItem files(const std::vector<std::string>& paths) {
    std::string list;
    for (const auto& path : paths) list += "file://" + path + "\r\n";
    return captured({{"text/uri-list", list}});
  }
  ClipboardItem other(std::string type, std::string data) {
    return captured({{std::move(type), std::move(data)}});
  }

  FakePasteboard pasteboard_;
  VipsImageDecoder images_;
  LinuxRichText richText_;
  GioTypeDescriptions types_;
  // Built from the three members above. Members are initialised in the order of their declaration,
  // so this one has to stay below them.
  ContentDecoders decoders_{images_, richText_, types_};
};

}  // namespace ravelstash
