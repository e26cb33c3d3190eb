/*
 * Finds a language's .qm files, loads the program's texts and then Qt's, and looks texts up.
 * load() has to succeed before install() or the translated path of translate() does anything,
 * since both depend on the flags it sets. translate() asks the program's translator directly, so
 * it does not need install().
 */
#include "ui/qt_translations.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QString>

#include <filesystem>
#include <system_error>

namespace ravelstash {
namespace {

constexpr const char* kProgramPrefix = "ravelstash_";

QString fileName(std::string_view name) {
  return QString::fromLatin1(kProgramPrefix) +
         QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())) + ".qm";
}

// Qt's plural texts: "%n" becomes the number, "%Ln" the number as the locale writes it.
QString withCount(QString text, int n) {
  // A negative count means the text has none, so its percent signs stay untouched.
  if (n < 0) return text;
  qsizetype at = 0;
  while ((at = text.indexOf(u'%', at)) != -1) {
    const bool localized = at + 1 < text.size() && text[at + 1] == u'L';
    const qsizetype letter = at + (localized ? 2 : 1);
    if (letter < text.size() && text[letter] == u'n') {
      // With n 1200, "%n" becomes "1200", while "%Ln" becomes "1,200" in an English locale.
      const QString number = localized ? QString("%L1").arg(n) : QString::number(n);
      text.replace(at, letter + 1 - at, number);
      // Continues after the inserted number, so the replacement is not scanned again.
      at += number.size();
    } else {
      // A percent sign that starts no placeholder, as in "100%", is kept.
      ++at;
    }
  }
  return text;
}

}  // namespace

std::vector<std::string> QtTranslations::programFolders() {
  std::vector<std::string> folders;
  std::error_code error;
  // Resolves to the real executable: /opt/r/bin/program gives /opt/r/bin/translations, then
  // /opt/r/share/ravelstash/translations. If the link cannot be read, only the installed folder is
  // left.
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    folders.push_back((program.parent_path() / "translations").string());
    folders.push_back(
        (program.parent_path().parent_path() / "share/ravelstash/translations").string());
  }
  folders.push_back(RS_INSTALLED_TRANSLATIONS_DIR);
  return folders;
}

bool QtTranslations::hasTranslation(std::string_view name,
                                    const std::vector<std::string>& folders) {
  for (const std::string& folder : folders) {
    if (QFileInfo(QString::fromStdString(folder) + "/" + fileName(name)).isFile()) return true;
  }
  return false;
}

bool QtTranslations::load(std::string_view name, const std::vector<std::string>& folders) {
  for (const std::string& folder : folders) {
    const QString path = QString::fromStdString(folder) + "/" + fileName(name);
    if (QFileInfo(path).isFile()) {
      programLoaded_ = program_.load(path);
      // The first file found ends the search even if it fails to load; later folders are not
      // tried.
      break;
    }
  }
  // Qt's texts are not loaded without the program's, which would mix two languages in one window.
  if (!programLoaded_) return false;
  // Qt names its files as we do ("qtbase_pt_BR"); the bare language serves a region it lacks.
  const QString language = QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
  const QString qtFolder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  // "pt_BR" tries qtbase_pt_BR, then qtbase_pt; for "de" both candidates are the same.
  for (const QString& candidate : {language, language.section(u'_', 0, 0)}) {
    if (qt_.load("qtbase_" + candidate, qtFolder)) {
      qtLoaded_ = true;
      break;
    }
  }
  return true;
}

void QtTranslations::install() {
  if (qtLoaded_) QCoreApplication::installTranslator(&qt_);
  // Qt asks the translator installed last first, so the program's texts take precedence over Qt's.
  if (programLoaded_) QCoreApplication::installTranslator(&program_);
}

std::optional<std::string> QtTranslations::translate(const char* context, const char* source,
                                                     const char* disambiguation, int n) const {
  if (programLoaded_) {
    const QString text = program_.translate(context, source, disambiguation, n);
    // QTranslator returns the text with its count placeholders still in it, so they are filled
    // here. An empty result means the text is not translated and falls through to English.
    if (!text.isEmpty()) return withCount(text, n).toStdString();
  }
  // English, with the count written as the locale writes numbers.
  if (n < 0) return std::nullopt;
  return englishCountText(source, n, QLocale().toString(n).toStdString());
}

}  // namespace ravelstash
