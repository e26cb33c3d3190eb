// QtTranslations: the program's translation and Qt's own for one language, loaded from .qm
// files; they serve tr() once installed in the application and the logic's texts through
// translate() from the start, before any QCoreApplication exists (the command line's texts).
#pragma once

#include <QTranslator>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/translate.h"

namespace ravelstash {

class QtTranslations : public Translator {
 public:
  // Where the program's .qm files are looked for, first match first: beside the program in the
  // build tree, under share/ relative to an installed program wherever it was unpacked, and
  // where it was installed to.
  static std::vector<std::string> programFolders();

  // Whether `folders` hold the program's translation called `name` ("de", "pt_BR").
  static bool hasTranslation(std::string_view name, const std::vector<std::string>& folders);

  // Loads the program's translation called `name` from the first of `folders` that has it,
  // and Qt's own for that language where Qt has one. False when the program's is missing or
  // unreadable: the texts stay English.
  bool load(std::string_view name, const std::vector<std::string>& folders);

  // Serves tr() in the QCoreApplication that exists now: Qt's standard widgets and dialogs
  // through Qt's translation, the program's widgets through its own.
  void install();

  // The program's translation; English for a count it lacks, with the count grouped as the
  // locale groups digits.
  std::optional<std::string> translate(const char* context, const char* source,
                                       const char* disambiguation, int n) const override;

 private:
  QTranslator program_;
  QTranslator qt_;
  bool programLoaded_ = false;
  bool qtLoaded_ = false;
};

}  // namespace ravelstash
