// RtfReader: the plain text of an RTF document, read by the project's own small reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct UConverter;

namespace ravelstash {

class RtfReader {
 public:
  // The UTF-8 text of the document in document order: paragraphs and lines end in "\n", tabs
  // and table cells are "\t". Absent when the bytes do not start, after optional whitespace, with
  // "{\rtf". A document cut short, or nested deeper than any real one, gives the text read so
  // far; bytes after the closing brace (the NULs some writers append) are ignored.
  static std::optional<std::string> plainText(std::span<const std::uint8_t> data);

 private:
  enum class Destination : std::uint8_t { kText, kFontTable, kSkipped };

  // What a group inherits from its parent and loses when it closes.
  struct GroupState {
    Destination destination = Destination::kText;
    int fallbackLength = 1;  // \ucN: bytes after each \uN that stand in for it
    int font = -1;           // \fN; -1 is the document's default font
    bool hidden = false;     // \v
  };

  explicit RtfReader(std::span<const std::uint8_t> data, std::size_t start)
      : data_(data), pos_(start) {}

  std::string read();
  bool openGroup();
  bool closeGroup();
  void readControl();
  void controlSymbol(std::uint8_t symbol);
  void controlWord(std::string_view word, std::optional<int> parameter);
  void fontTableWord(std::string_view word, std::optional<int> parameter);
  void documentWord(std::string_view word, std::optional<int> parameter);
  bool skipFallback();

  bool emitting() const;
  void addByte(std::uint8_t byte);
  void addUnicode(int value);
  void addCodePoint(char32_t codePoint);
  void endRow();
  void flushPending();
  void flushBytes();
  int codePage() const;
  UConverter* converter(int codePage);

  std::span<const std::uint8_t> data_;
  std::size_t pos_;
  std::vector<GroupState> groups_;
  std::string text_;
  std::string pendingBytes_;  // consecutive text and \'hh bytes, decoded together
  int pendingCodePage_ = 0;
  char16_t pendingHighSurrogate_ = 0;
  int fallbackToSkip_ = 0;
  int documentCodePage_ = 1252;
  int defaultFont_ = -1;
  int fontTableFont_ = -1;
  std::map<int, int> fontCodePages_;
  std::map<int, std::shared_ptr<UConverter>> converters_;  // by code page; null reads Latin-1
};

}  // namespace ravelstash
