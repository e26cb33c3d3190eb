// FakeKeyboardLayout: a keyboard layout given as a table, US letters by default.
#pragma once

#include <map>
#include <string>

#include "platform/keyboard_layout.h"

namespace ravelstash {

class FakeKeyboardLayout : public KeyboardLayout {
 public:
  // The letter keys of a US layout, by stored virtual key code.
  static std::map<std::uint16_t, std::string> us() {
    return {{0, "a"},   {1, "s"},  {2, "d"},    {3, "f"},  {4, "h"},  {5, "g"},  {6, "z"},
            {7, "x"},   {8, "c"},  {9, "v"},    {11, "b"}, {12, "q"}, {13, "w"}, {14, "e"},
            {15, "r"},  {16, "y"}, {17, "t"},   {31, "o"}, {32, "u"}, {34, "i"}, {35, "p"},
            {37, "l"},  {38, "j"}, {40, "k"},   {45, "n"}, {46, "m"}, {18, "1"}, {29, "0"},
            {36, "\r"}, {49, " "}, {53, "\x1b"}};
  }

  explicit FakeKeyboardLayout(std::map<std::uint16_t, std::string> keys = us())
      : keys_(std::move(keys)) {}

  std::optional<std::string> translate(std::uint16_t keyCode) override {
    ++translations_;
    const auto found = keys_.find(keyCode);
    if (found == keys_.end()) return std::nullopt;
    return found->second;
  }

  void setKeys(std::map<std::uint16_t, std::string> keys) { keys_ = std::move(keys); }
  int translations() const { return translations_; }

 private:
  std::map<std::uint16_t, std::string> keys_;
  int translations_ = 0;
};

}  // namespace ravelstash
