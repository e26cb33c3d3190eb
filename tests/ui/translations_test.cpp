// The built translations as the program loads them: each language's plural forms and number
// style, Qt's own translation beside ours, and the panel and the settings window in each
// language with nothing cut off. Pictures land in screenshots/<language>/.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLocale>
#include <QMenu>
#include <QPushButton>

#include <string>
#include <vector>

#include "../paste/paste_fixture.h"
#include "capture/history_store.h"
#include "item_fixture.h"
#include "panel/history_panel_controller.h"
#include "panel/panel_view_model.h"
#include "platform/translate.h"
#include "preferences/preferences_window_controller.h"
#include "settings/settings.h"
#include "support/fake_defaults_store.h"
#include "support/fake_key_event_monitor.h"
#include "support/fake_login_items.h"
#include "ui/byte_count_text.h"
#include "ui/clipboard_item_row.h"
#include "ui/history_view.h"
#include "ui/qt_preferences_form.h"
#include "ui/qt_preferences_window.h"
#include "ui/qt_translations.h"

namespace ravelstash {
namespace {

// A language as the program installs it at start, with the numbers of `locale`, for the life
// of the object.
class Language {
 public:
  Language(const char* name, const QLocale& locale) {
    EXPECT_TRUE(translations_.load(name, {RS_TRANSLATIONS_DIR})) << name;
    translations_.install();
    setTranslator(&translations_);
    QLocale::setDefault(locale);
  }
  ~Language() {
    setTranslator(nullptr);
    QLocale::setDefault(previous_);
  }  // the translators leave the application as they are destroyed

 private:
  QLocale previous_;
  QtTranslations translations_;
};

std::string files(int n) { return translate("ClipboardItemRow", "%Ln file(s)", nullptr, n); }

TEST(Translations, PluralFormsFollowEachLanguage) {
  const struct {
    const char* language;
    const char* none;
    const char* one;
    const char* two;
  } cases[] = {
      {"de", "0 Dateien", "1 Datei", "2 Dateien"},
      {"es", "0 archivos", "1 archivo", "2 archivos"},
      {"fr", "0 fichier", "1 fichier", "2 fichiers"},  // 0 is singular in French
      {"pt_BR", "0 arquivo", "1 arquivo", "2 arquivos"},
  };
  for (const auto& c : cases) {
    const Language language(c.language, QLocale(c.language));
    EXPECT_EQ(files(0), c.none) << c.language;
    EXPECT_EQ(files(1), c.one) << c.language;
    EXPECT_EQ(files(2), c.two) << c.language;
  }
  EXPECT_EQ(files(1), "1 file") << "English again";
}

TEST(Translations, NumbersAndSizesAsTheLocaleWritesThem) {
  const auto characters = [](int count) {
    return translate("ClipboardItemRow", "%Ln character(s)", nullptr, count);
  };
  {
    const Language german("de", QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(characters(1234), "1.234 Zeichen");
    EXPECT_EQ(byteCountText(1'500'000), "1,5 MB");
    EXPECT_EQ(byteCountText(999), "999 Bytes");
    EXPECT_EQ(byteCountText(0), "Null kB");
  }
  {
    const Language french("fr", QLocale(QLocale::French, QLocale::France));
    const QString thousands = QLocale().toString(1234);  // with French's narrow space
    EXPECT_EQ(QString::fromStdString(characters(1234)), thousands + " caractères");
    EXPECT_EQ(byteCountText(2'250'000'000), "2,25 Go");
    EXPECT_EQ(byteCountText(1), "1 octet");
  }
  // English needs no file of its own: its plurals come from the texts, numbers from the locale.
  QtTranslations english;
  setTranslator(&english);
  const QLocale previous;
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  EXPECT_EQ(characters(1234), "1,234 characters");
  EXPECT_EQ(characters(1), "1 character");
  QLocale::setDefault(previous);
  setTranslator(nullptr);
}

TEST(Translations, QtsOwnTranslationComesWithOursAndAMissingOneLeavesEnglish) {
  {
    const Language german("de", QLocale(QLocale::German));
    // What a standard text field's menu says, from Qt's translation.
    EXPECT_EQ(QCoreApplication::translate("QLineEdit", "Select All"), "Alles auswählen");
    EXPECT_EQ(translate("StatusItemController", "Quit Ravelstash"), "Ravelstash beenden");
  }
  QtTranslations italian;
  EXPECT_FALSE(italian.load("it", {RS_TRANSLATIONS_DIR}));
  setTranslator(&italian);
  EXPECT_EQ(translate("StatusItemController", "Quit Ravelstash"), "Quit Ravelstash");
  setTranslator(nullptr);
}

// The texts of `top` that do not fit: a label, button or box narrower than its text, a
// wrapping label shorter than its lines.
std::vector<std::string> cutTexts(const QWidget& top) {
  std::vector<std::string> cut;
  const auto add = [&cut](const QString& text) { cut.push_back(text.toStdString()); };
  const auto shown = [&top](const QWidget* widget) { return widget->isVisibleTo(&top); };
  for (const QLabel* label : top.findChildren<QLabel*>()) {
    if (!shown(label) || label->text().isEmpty()) continue;
    const bool fits = label->wordWrap() ? label->height() >= label->heightForWidth(label->width())
                                        : label->width() >= label->sizeHint().width();
    if (!fits) add(label->text());
  }
  for (const QAbstractButton* button : top.findChildren<QAbstractButton*>()) {
    if (shown(button) && !button->text().isEmpty() &&
        button->width() < button->sizeHint().width()) {
      add(button->text());
    }
  }
  for (const QGroupBox* box : top.findChildren<QGroupBox*>()) {
    if (shown(box) && box->width() < box->minimumSizeHint().width()) add(box->title());
  }
  for (const QComboBox* box : top.findChildren<QComboBox*>()) {
    if (shown(box) && box->width() < box->sizeHint().width()) add(box->currentText());
  }
  return cut;
}

// A language the program ships, with what its panel and settings window are expected to say.
struct Speaking {
  const char* language;
  const char* locale;
  const char* title;      // the panel's
  const char* imageWord;  // finds an image in the panel
  const char* settingsTitle;
};

constexpr Speaking kShipped[] = {
    {"de", "de_DE", "Zwischenablage-Verlauf", "bild", "Ravelstash-Einstellungen"},
    {"es", "es_ES", "Historial del portapapeles", "imagen", "Configuración de Ravelstash"},
    {"fr", "fr_FR", "Historique du presse-papiers", "image", "Paramètres de Ravelstash"},
    {"pt_BR", "pt_BR", "Histórico da área de transferência", "imagem",
     "Configurações do Ravelstash"},
};

std::string languageName(const ::testing::TestParamInfo<Speaking>& info) {
  return info.param.language;
}

void savePicture(QWidget& widget, const char* language, const char* name) {
  const QString folder = QString(RS_SCREENSHOT_DIR) + "/" + language;
  ASSERT_TRUE(QDir().mkpath(folder));
  EXPECT_TRUE(widget.grab().save(folder + "/" + name)) << name;
}

class TranslatedPanel : public ItemFixture, public ::testing::WithParamInterface<Speaking> {
 protected:
  TranslatedPanel() {
    settings_.maxItems = 20;
    view_.show();
  }
  // Lists the store as the panel controller would, and lays the panel out at its size.
  void draw(const std::string& filter = {}) {
    viewModel_.filter = filter;
    viewModel_.rows = HistoryPanelController::rowsFor(store_.items.get(), store_.pinned.get(),
                                                      viewModel_.filter.get());
    QCoreApplication::processEvents();
    view_.layout()->activate();  // a window's minimum size follows its content only then
    view_.resize(view_.sizeHint());
    QCoreApplication::processEvents();
  }
  QString text(const char* name) { return view_.findChild<QLabel*>(name)->text(); }
  void save(const char* name) { savePicture(view_, GetParam().language, name); }

  Language language_{GetParam().language, QLocale(GetParam().locale)};
  FakeDefaultsStore defaults_;
  FakeLoginItems loginItems_;
  Settings settings_{defaults_, loginItems_};
  HistoryStore store_{settings_};
  PanelViewModel viewModel_;
  HistoryView view_{PanelContent{.viewModel = viewModel_}};
};

TEST_P(TranslatedPanel, EveryTextFits) {
  draw();
  EXPECT_EQ(text("title"), GetParam().title);
  EXPECT_EQ(cutTexts(view_), std::vector<std::string>());
  save("history_empty.png");

  store_.add(other("application/x-ravelstash-test", std::string(3'400, 'x')));
  store_.add(files({"/tmp/a.txt", "/tmp/b.png", "/tmp/photos"}));
  store_.add(image(1920, 1080));
  store_.add(ItemFixture::text("   "));
  store_.add(ItemFixture::text(std::string(1'234, 'x')));
  store_.pin(store_.items.get()[1].id());
  viewModel_.selectedIndex = 0;
  draw();
  EXPECT_EQ(cutTexts(view_), std::vector<std::string>());
  save("history_rows.png");

  viewModel_.canAutoPaste = false;
  draw();
  EXPECT_EQ(cutTexts(view_), std::vector<std::string>());
  save("history_copy_only.png");

  draw(GetParam().imageWord);
  EXPECT_EQ(view_.findChildren<ClipboardItemRow*>().size(), 1u) << "the image, by its name";
  EXPECT_EQ(cutTexts(view_), std::vector<std::string>());
  save("history_filtered.png");

  draw("zzz");
  EXPECT_TRUE(view_.findChild<QLabel*>("noMatches")->isVisibleTo(&view_));
  EXPECT_EQ(cutTexts(view_), std::vector<std::string>());
  save("history_no_matches.png");
}

INSTANTIATE_TEST_SUITE_P(Shipped, TranslatedPanel, ::testing::ValuesIn(kShipped), languageName);

class GermanPanel : public TranslatedPanel {};

TEST_P(GermanPanel, RowMenu) {
  store_.add(ItemFixture::text("hallo"));
  draw();
  auto* row = view_.findChild<ClipboardItemRow*>();
  ASSERT_NE(row, nullptr);
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10), QPoint(10, 10));
  QCoreApplication::sendEvent(row, &event);
  auto* menu = view_.findChild<QMenu*>();
  ASSERT_NE(menu, nullptr);
  QStringList titles;
  for (const QAction* action : menu->actions()) titles << action->text();
  EXPECT_EQ(titles, (QStringList{"Einfügen", "Als reinen Text einfügen", "Anheften", "Löschen"}));
  menu->close();
  delete menu;
}

INSTANTIATE_TEST_SUITE_P(German, GermanPanel, ::testing::Values(kShipped[0]), languageName);

// The longest form the window takes: a desktop's notes under the shortcut and the permission,
// a refused shortcut and a failed login item.
class TranslatedSettings : public PasteFixture, public ::testing::WithParamInterface<Speaking> {
 protected:
  // The notes as the platform gives them; translated, so that a changed text shows here.
  static std::string note(const char* context, const char* source) {
    const std::string text = translate(context, source);
    EXPECT_NE(text, source) << "no translation of " << source;
    return text;
  }

  // The form is laid out, the window grows to it, and the form is laid out again at its new
  // size, a turn of the event loop each.
  static void settle() {
    for (int turn = 0; turn < 5; ++turn) QCoreApplication::processEvents();
  }

  Language language_{GetParam().language, QLocale(GetParam().locale)};
  FakeKeyEventMonitor keyEvents_;
  QtPreferencesWindow* window_ = nullptr;
  PreferencesWindowController controller_{
      settings_, paste_,
      PreferencesWindowServices{
          [this](const std::string& title, PreferencesWindowDelegate& delegate) {
            auto window = std::make_shared<QtPreferencesWindow>(title, delegate);
            window_ = window.get();
            return window;
          },
          keyEvents_, workspace_,
          PreferencesServices{
              loginItems_, input_, layout_, queue_, KeyDisplay::kPlatformGlyphs,
              note("PortalHotkeyService",
                   "The desktop may ask you to confirm the shortcut; its "
                   "own settings can change it."),
              note("WaylandInputSynthesizer",
                   "KWin lets only the installed Ravelstash type into other windows (its desktop "
                   "entry asks for it): choosing an entry puts it on the clipboard, and you paste "
                   "it yourself."),
              note("X11InputSynthesizer",
                   "Ravelstash types the paste keystroke through the X server's XTEST extension: "
                   "nothing needs to be granted.")}}};
};

TEST_P(TranslatedSettings, EveryTextFits) {
  const char* language = GetParam().language;
  input_.trusted = true;
  controller_.show();
  ASSERT_NE(window_, nullptr);
  settle();
  EXPECT_EQ(window_->windowTitle(), GetParam().settingsTitle);
  EXPECT_EQ(window_->width(), QtPreferencesWindow::kWidth);
  EXPECT_EQ(cutTexts(*window_), std::vector<std::string>());
  savePicture(*window_, language, "settings.png");

  input_.trusted = false;
  settings_.shortcutProblem = note("HotkeyService",
                                   "Another program already uses this shortcut: record another "
                                   "one.");
  loginItems_.failWith("Permission denied");
  window_->form()->launchAtLogin()->setChecked(true);
  queue_.advance(Seconds(2));
  settle();
  EXPECT_TRUE(window_->form()->loginError()->isVisibleTo(window_));
  EXPECT_EQ(cutTexts(*window_), std::vector<std::string>());
  savePicture(*window_, language, "settings-refused.png");
}

INSTANTIATE_TEST_SUITE_P(Shipped, TranslatedSettings, ::testing::ValuesIn(kShipped), languageName);

}  // namespace
}  // namespace ravelstash
