// translate: texts the user reads, in the user's language. Until the program installs its
// translations (and in tests) a text stays the English it is written in.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Marks a text stored for later (a table, a constant) so that lupdate finds it; translate it
// where it is shown, with the same context. lupdate knows it through
// `-tr-function-alias QT_TRANSLATE_NOOP+=RS_TRANSLATE_NOOP`.
#define RS_TRANSLATE_NOOP(context, source) source

namespace ravelstash {

class Translator {
 public:
  virtual ~Translator() = default;
  // `source` of `context` in the user's language with any "%n" replaced by `n`, or absent
  // when there is no translation. Called from any thread.
  virtual std::optional<std::string> translate(const char* context, const char* source,
                                               const char* disambiguation, int n) const = 0;
};

// The process's one translator; installed once at start, before any text is made (and by
// tests). nullptr leaves every text in English.
void setTranslator(const Translator* translator);

// `source` in the user's language. Its arguments follow QCoreApplication::translate, so that
// lupdate reads the calls: a `context` and `source` literal, and with `n` >= 0 the plural form
// for n, whose "%n" (or "%Ln") becomes the number. A text with a count is written as Qt's
// are, "%n file(s)": English needs no translation of its own for "1 file" and "2 files".
std::string translate(const char* context, const char* source, const char* disambiguation = nullptr,
                      int n = -1);

// English `text` for the count `n`: "(s)" as English's plural ending, "%n" and "%Ln" as
// `number`.
std::string englishCountText(std::string_view text, int n, std::string_view number);

// `text` with "%1" to "%9" replaced by `arguments` in one pass: an argument's own "%2" stays.
std::string withArguments(std::string_view text, const std::vector<std::string_view>& arguments);

}  // namespace ravelstash
