// HtmlText: the plain text of an HTML document or fragment, laid out in lines as a browser would.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace ravelstash {

class HtmlText {
 public:
  // The UTF-8 text of the body: whitespace collapsed except in pre and textarea, block elements
  // and br as line breaks, table cells separated by tabs. The bytes are UTF-8 unless they start
  // with a UTF-16 byte-order mark or the document declares a charset; trailing NULs are ignored.
  // Absent when libxml2 makes no document of them. Nothing is fetched, no entity is loaded.
  static std::optional<std::string> plainText(std::span<const std::uint8_t> data);

 private:
  HtmlText() = default;

  void blockBoundary();
  void lineBreak();
  void startRow();
  void endRow();
  void cellSeparator();
  void collapsedText(std::string_view text);
  void preformattedText(std::string_view text);
  void flush();
  void writeOwedNewlines();
  void append(char c);

  std::string text_;
  int trailingNewlines_ = 0;  // the newlines text_ ends in
  int requiredNewlines_ = 0;  // the newlines it must end in before the next content
  int pendingTabs_ = 0;
  bool pendingSpace_ = false;
};

}  // namespace ravelstash
