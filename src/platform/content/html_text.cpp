#include "platform/content/html_text.h"

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <array>
#include <climits>
#include <initializer_list>
#include <memory>

namespace ravelstash {
namespace {

constexpr int kParseOptions =
    HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_RECOVER;

// Elements a browser lays out as blocks of their own, so their text starts and ends a line.
constexpr auto kBlockElements = std::to_array<std::string_view>({
    "address",    "article",   "aside",  "blockquote", "caption", "center", "dd",
    "details",    "dialog",    "dir",    "div",        "dl",      "dt",     "fieldset",
    "figcaption", "figure",    "footer", "form",       "h1",      "h2",     "h3",
    "h4",         "h5",        "h6",     "header",     "hgroup",  "hr",     "legend",
    "li",         "listing",   "main",   "menu",       "nav",     "ol",     "option",
    "p",          "plaintext", "pre",    "section",    "summary", "table",  "tbody",
    "textarea",   "tfoot",     "thead",  "ul",         "xmp",
});
static_assert(std::ranges::is_sorted(kBlockElements));

// Elements whose content is never shown as text.
constexpr auto kHiddenElements =
    std::to_array<std::string_view>({"head", "script", "style", "template", "title"});
static_assert(std::ranges::is_sorted(kHiddenElements));

constexpr auto kPreformattedElements =
    std::to_array<std::string_view>({"listing", "plaintext", "pre", "textarea", "xmp"});
static_assert(std::ranges::is_sorted(kPreformattedElements));

std::string_view nameOf(const xmlNode* node) {
  return node->name != nullptr ? reinterpret_cast<const char*>(node->name) : std::string_view();
}

bool isIn(std::span<const std::string_view> names, const xmlNode* node) {
  return std::ranges::binary_search(names, nameOf(node));
}

bool isCell(const xmlNode* node) {
  return node != nullptr && (nameOf(node) == "td" || nameOf(node) == "th");
}

bool isAsciiSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// LibreOffice ends its clipboard HTML with NULs. UTF-16 is left alone: its last character can end
// in a zero byte, and libxml2 stops at a NUL character by itself.
std::span<const std::uint8_t> withoutTrailingNuls(std::span<const std::uint8_t> data) {
  const bool utf16 = data.size() >= 2 &&
                     ((data[0] == 0xFF && data[1] == 0xFE) || (data[0] == 0xFE && data[1] == 0xFF));
  std::size_t size = data.size();
  while (!utf16 && size > 0 && data[size - 1] == 0) --size;
  return data.first(size);
}

// The length of the well-formed UTF-8 character at the start of `text`; 0 when there is none.
std::size_t characterLength(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  std::uint8_t low = 0x80;  // the range of the second byte: no overlong forms, no surrogates
  std::uint8_t high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
  }
  return length;
}

// libxml2 2.9 drops the lead byte of the first character when it switches a document to Latin-1
// right after a '&', leaving a stray continuation byte; callers are promised UTF-8 all the same.
std::string validUtf8(std::string text) {
  std::optional<std::string> repaired;  // made at the first ill-formed byte
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t length = characterLength(std::string_view(text).substr(start));
    if (length == 0) {
      if (!repaired) repaired.emplace(text, 0, start);
      *repaired += "\xEF\xBF\xBD";  // U+FFFD REPLACEMENT CHARACTER
      ++start;
      continue;
    }
    if (repaired) repaired->append(text, start, length);
    start += length;
  }
  return repaired ? std::move(*repaired) : std::move(text);
}

bool isUtf8(std::string_view text) {
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t length = characterLength(text.substr(start));
    if (length == 0) return false;
    start += length;
  }
  return true;
}

// Whether the document says its own encoding where a browser looks for it: a byte-order mark,
// or a <meta> naming a charset in its first 1024 bytes.
bool namesItsEncoding(std::span<const std::uint8_t> bytes) {
  constexpr std::size_t kPrescanLength = 1024;
  const auto starts = [&](std::initializer_list<std::uint8_t> mark) {
    return bytes.size() >= mark.size() && std::equal(mark.begin(), mark.end(), bytes.begin());
  };
  if (starts({0xEF, 0xBB, 0xBF}) || starts({0xFF, 0xFE}) || starts({0xFE, 0xFF})) return true;
  std::string head(reinterpret_cast<const char*>(bytes.data()),
                   std::min(bytes.size(), kPrescanLength));
  std::transform(head.begin(), head.end(), head.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  for (std::size_t at = head.find("<meta"); at != std::string::npos;
       at = head.find("<meta", at + 1)) {
    const std::size_t end = head.find('>', at);
    if (head.substr(at, end == std::string::npos ? std::string::npos : end - at).find("charset") !=
        std::string::npos) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::optional<std::string> HtmlText::plainText(std::span<const std::uint8_t> data) {
  const std::span<const std::uint8_t> bytes = withoutTrailingNuls(data);
  if (bytes.empty() || bytes.size() > INT_MAX) return std::nullopt;
  // Browsers put UTF-8 on the clipboard, mostly without saying so: such a document is read as
  // UTF-8. Without an encoding argument libxml2 honours a byte-order mark and a declared charset;
  // what is left older releases read as UTF-8 up to the first invalid sequence and as Latin-1
  // from there, and 2.15 as Latin-1 throughout, as HTML5 says of a web page.
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  const char* encoding = !namesItsEncoding(bytes) && isUtf8(text) ? "UTF-8" : nullptr;
  const std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
      htmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, encoding, kParseOptions),
      xmlFreeDoc);
  if (!doc) return std::nullopt;

  // Iterative walk over the tree: its depth is whatever the input made it.
  HtmlText writer;
  int preformattedDepth = 0;
  const auto enter = [&](const xmlNode* element) {
    const std::string_view name = nameOf(element);
    if (name == "br") {
      writer.lineBreak();
    } else if (name == "tr") {
      writer.startRow();
    } else if (isIn(kBlockElements, element)) {
      writer.blockBoundary();
    } else if (isCell(element) &&
               isCell(xmlPreviousElementSibling(const_cast<xmlNode*>(element)))) {
      writer.cellSeparator();
    }
    if (isIn(kPreformattedElements, element)) ++preformattedDepth;
  };
  const auto leave = [&](const xmlNode* element) {
    if (isIn(kPreformattedElements, element)) --preformattedDepth;
    if (nameOf(element) == "tr") {
      writer.endRow();
    } else if (isIn(kBlockElements, element)) {
      writer.blockBoundary();
    }
  };
  const auto addText = [&](const xmlNode* textNode) {
    std::string_view text(reinterpret_cast<const char*>(textNode->content));
    if (preformattedDepth == 0) {
      writer.collapsedText(text);
      return;
    }
    // As in browsers, a line break right after the start tag is not part of the content.
    if (textNode == textNode->parent->children && isIn(kPreformattedElements, textNode->parent)) {
      if (text.starts_with("\r\n")) {
        text.remove_prefix(2);
      } else if (text.starts_with('\n') || text.starts_with('\r')) {
        text.remove_prefix(1);
      }
    }
    writer.preformattedText(text);
  };

  const xmlNode* const top = reinterpret_cast<const xmlNode*>(doc.get());
  const xmlNode* node = top->children;
  while (node != nullptr) {
    const bool entered = node->type == XML_ELEMENT_NODE && !isIn(kHiddenElements, node);
    if (entered) {
      enter(node);
    } else if ((node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) &&
               node->content != nullptr) {
      addText(node);
    }
    if (entered && node->children != nullptr) {
      node = node->children;
      continue;
    }
    if (entered) leave(node);
    while (node != nullptr && node->next == nullptr) {
      node = node->parent;
      if (node == top) node = nullptr;
      if (node != nullptr) leave(node);
    }
    if (node != nullptr) node = node->next;
  }
  // Trailing line breaks carry nothing; rows write theirs eagerly (see startRow), so the last can
  // leave one behind.
  while (writer.text_.ends_with('\n')) writer.text_.pop_back();
  return validUtf8(std::move(writer.text_));
}

// Inside a row, after a cell separator, blocks belong to the cell and do not break its line.
void HtmlText::blockBoundary() {
  if (pendingTabs_ > 0) return;
  requiredNewlines_ = std::max(requiredNewlines_, 1);
  pendingSpace_ = false;
}

// Each br adds a line of its own, also right after a block ended or another br.
void HtmlText::lineBreak() {
  requiredNewlines_ = std::max(requiredNewlines_, trailingNewlines_) + 1;
  pendingSpace_ = false;
}

// The row's line break is written now: whatever breaks are owed when a cell separator comes were
// left by blocks of the previous cell, and the separator replaces them.
void HtmlText::startRow() {
  pendingTabs_ = 0;
  blockBoundary();
  writeOwedNewlines();
}

// Empty cells at the end of a row leave no tabs behind.
void HtmlText::endRow() {
  pendingTabs_ = 0;
  blockBoundary();
}

void HtmlText::cellSeparator() {
  requiredNewlines_ = 0;
  pendingSpace_ = false;
  ++pendingTabs_;
}

void HtmlText::collapsedText(std::string_view text) {
  for (const char c : text) {
    if (isAsciiSpace(c)) {
      pendingSpace_ = true;
      continue;
    }
    if (requiredNewlines_ > 0 || pendingTabs_ > 0 || pendingSpace_) flush();
    append(c);
  }
}

void HtmlText::preformattedText(std::string_view text) {
  if (text.empty()) return;
  flush();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      append(text[i]);
    } else if (i + 1 == text.size() || text[i + 1] != '\n') {
      append('\n');
    }
  }
}

// Writes what the layout owes before the next content: breaks, the tabs of empty cells, and a
// collapsed space unless a line or cell has just begun.
void HtmlText::flush() {
  writeOwedNewlines();
  for (; pendingTabs_ > 0; --pendingTabs_) append('\t');
  if (pendingSpace_ && !text_.empty() && text_.back() != '\n' && text_.back() != '\t') {
    append(' ');
  }
  pendingSpace_ = false;
}

// Never at the very start of the text.
void HtmlText::writeOwedNewlines() {
  if (!text_.empty()) {
    while (trailingNewlines_ < requiredNewlines_) append('\n');
  }
  requiredNewlines_ = 0;
}

void HtmlText::append(char c) {
  text_ += c;
  trailingNewlines_ = c == '\n' ? trailingNewlines_ + 1 : 0;
}

}  // namespace ravelstash
