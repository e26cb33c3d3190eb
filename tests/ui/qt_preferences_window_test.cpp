/*
 * Drives the real settings window through PreferencesWindowController and reads the result off its
 * widgets. Four fixtures differ mainly in the notes and abilities they hand over in
 * PreferencesServices, which stand for different desktops. In the tests controller_.show() comes
 * first: it runs the factory from madeInto, which fills window_, and the form is reached through
 * that pointer. After that a test changes settings_ or input_, moves queue_ on where the
 * permission has to be looked at again, and turns the event loop before it checks texts,
 * visibility and sizes. The tests also save pictures of the window under RS_SCREENSHOT_DIR.
 */
#include "ui/qt_preferences_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSpinBox>

#include "../paste/paste_fixture.h"
#include "preferences/preferences_window_controller.h"
#include "support/fake_key_event_monitor.h"
#include "ui/qt_preferences_form.h"

namespace ravelstash {
namespace {

// Every text shown whole, and every section within the window.
void expectNothingCutOff(QWidget& window) {
  // Delivers the pending layout requests first; without this the heights below could be those from
  // before the last change of text.
  QCoreApplication::processEvents();
  for (const QLabel* label : window.findChildren<QLabel*>()) {
    // Hidden labels may hold a stale size, and heightForWidth() has a meaning for wrapping labels
    // only.
    if (!label->isVisible() || !label->wordWrap()) continue;
    // Compares against the width the label really has: text that wraps to three lines there fails
    // if the layout gave it room for two.
    EXPECT_GE(label->height(), label->heightForWidth(label->width()))
        << label->text().toStdString();
  }
  for (const QWidget* section : window.findChildren<QGroupBox*>()) {
    // The point lies just below the section's last row of pixels, so equality means the section
    // ends flush with the window and still fits.
    EXPECT_LE(section->mapTo(&window, QPoint(0, section->height())).y(), window.height())
        << section->objectName().toStdString();
  }
}

// Makes the settings window as the program does, and tells the test which one it made.
PreferencesWindowFactory madeInto(QtPreferencesWindow*& made) {
  // Captures the caller's pointer by reference, so that variable must outlive the factory. The
  // fixtures declare window_ before controller_ for this reason.
  return [&made](const std::string& title, PreferencesWindowDelegate& delegate) {
    auto window = std::make_shared<QtPreferencesWindow>(title, delegate);
    // A plain pointer that owns nothing: it stays valid only while the shared_ptr returned below,
    // or a copy of it, is held.
    made = window.get();
    return window;
  };
}

// Takes both permission notes from input_ itself, so the tests can compare the caption with
// input_.unavailable and input_.access.
class QtPreferencesWindowTest : public PasteFixture {
 protected:
  // Call it after controller_.show(), since window_ is null until then. The checks are EXPECT
  // because ASSERT returns without a value, which a function returning a reference cannot do.
  QtPreferencesForm& form() {
    EXPECT_NE(window_, nullptr);
    EXPECT_NE(window_->form(), nullptr);
    return *window_->form();
  }

  FakeKeyEventMonitor keyEvents_;
  QtPreferencesWindow* window_ = nullptr;
  // Members are built in the order they are declared, so keyEvents_ and window_ exist before the
  // controller refers to them, and they outlast it on destruction.
  PreferencesWindowController controller_{
      settings_, paste_,
      PreferencesWindowServices{
          madeInto(window_), keyEvents_, workspace_,
          PreferencesServices{loginItems_, input_, layout_, queue_, KeyDisplay::kPlatformGlyphs, "",
                              input_.unavailableNote(), input_.accessNote()}}};
};

TEST_F(QtPreferencesWindowTest, FormShowsTheSettingsAndWritesThemBack) {
  // Set before show(), so that the checks below see how the form fills itself at first rather than
  // how it follows a later change.
  settings_.maxItemSizeMB = 30;
  input_.trusted = false;
  controller_.show();
  ASSERT_NE(window_, nullptr);
  EXPECT_EQ(window_->windowTitle(), "Ravelstash Settings");
  // 460 by 520 at least, taller where the form needs it, as the pinned entries' row makes it.
  EXPECT_EQ(window_->width(), 460);
  EXPECT_GE(window_->height(), 520);
  expectNothingCutOff(*window_);
  EXPECT_EQ(form().shortcutButton()->text(), "Ctrl+Super+V");
  EXPECT_GE(form().shortcutButton()->minimumWidth(), 100);
  EXPECT_EQ(form().maxItems()->value(), 10);
  QStringList sizes;
  // Reads the whole list, because the order matters as well: 30 MB has to stand between 20 MB and
  // 50 MB.
  for (int i = 0; i < form().maxItemSize()->count(); ++i)
    sizes << form().maxItemSize()->itemText(i);
  EXPECT_EQ(sizes, (QStringList{"1 MB", "5 MB", "10 MB", "20 MB", "30 MB", "50 MB", "100 MB"}));
  EXPECT_EQ(form().maxItemSize()->currentText(), "30 MB");
  EXPECT_TRUE(form().autoPaste()->isChecked());
  // isHidden() tells whether the label itself was hidden, whatever the state of the widgets around
  // it.
  EXPECT_TRUE(form().loginError()->isHidden());
  EXPECT_EQ(form().accessibilityText()->text(), "Automatic pasting is not available");
  EXPECT_EQ(form().permissionsCaption()->text().toStdString(), input_.unavailable);

  // One step takes 10 to 11. No event loop turn comes before the check, so the form has to write
  // the setting at once.
  form().maxItems()->stepUp();
  EXPECT_EQ(settings_.maxItems.get(), 11);
  // setChecked() emits toggled() but not clicked(), so these checks hold only while the form
  // listens to a signal that a change from code also sends.
  form().autoPaste()->setChecked(false);
  EXPECT_FALSE(settings_.autoPaste.get());
  EXPECT_TRUE(form().keepClipboardContent()->isChecked());
  form().keepClipboardContent()->setChecked(false);
  EXPECT_FALSE(settings_.keepClipboardContent.get());
  EXPECT_FALSE(form().keepPinnedEntries()->isChecked()) << "off unless asked for";
  form().keepPinnedEntries()->setChecked(true);
  EXPECT_TRUE(settings_.keepPinnedEntries.get());
  QStringList texts;
  for (const QLabel* label : window_->findChildren<QLabel*>()) texts << label->text();
  // Exactly one label may say this: none, or the same sentence twice, fails.
  EXPECT_TRUE(texts.filter("only you can read").size() == 1) << "says what the file is";
  for (QCheckBox* row : {form().recordSelection(), form().syncSelection()}) {
    EXPECT_FALSE(row->isChecked()) << "off unless asked for";
    EXPECT_TRUE(row->isEnabled());
  }
  form().recordSelection()->setChecked(true);
  EXPECT_TRUE(settings_.recordSelection.get());
  form().syncSelection()->setChecked(true);
  EXPECT_TRUE(settings_.syncSelection.get());
  EXPECT_TRUE(form().selectionCaption()->text().contains("middle button"));

  // From here the login item refuses the change, so ticking the box must bring up the reason and
  // then untick the box again.
  loginItems_.failWith("Permission denied");
  form().launchAtLogin()->setChecked(true);
  QCoreApplication::processEvents();
  EXPECT_FALSE(form().loginError()->isHidden());
  EXPECT_EQ(form().loginError()->text(), "Could not update login item: Permission denied");
  EXPECT_FALSE(form().launchAtLogin()->isChecked()) << "shows the status in force";

  // With no desktop shortcut set, a click starts recording, and the button's own text turns into
  // the prompt.
  form().shortcutButton()->click();
  QCoreApplication::processEvents();
  EXPECT_EQ(form().shortcutButton()->text(), "Type shortcut\u2026");

  // mkpath() also succeeds when the folder exists already, while save() does not create a missing
  // one.
  ASSERT_TRUE(QDir().mkpath(RS_SCREENSHOT_DIR));
  EXPECT_TRUE(window_->grab().save(QString(RS_SCREENSHOT_DIR) + "/settings.png"));
}

TEST_F(QtPreferencesWindowTest, ThePermissionRowFollowsTheDesktopWithinARefresh) {
  input_.trusted = false;
  controller_.show();
  input_.trusted = true;
  // Nothing tells the form that input_.trusted changed; it finds out when it looks again, which
  // happens within these two seconds of queue_.
  queue_.advance(Seconds(2));
  QCoreApplication::processEvents();
  EXPECT_EQ(form().accessibilityText()->text(), "Automatic pasting available");
  // The caption has two parts: the note handed in by the fixture, then the form's own sentence
  // about the keystrokes it types.
  EXPECT_EQ(form().permissionsCaption()->text(),
            QString::fromStdString(input_.access) +
                " It types Ctrl+V into the window in front (Ctrl+Shift+V into terminals, "
                "Shift+Insert into xterm and urxvt).");
}

// A Wayland desktop that owns the shortcut, lets no program type and gives no selection: the
// form says so, offers no access to grant, and the window grows to show it all.
class QtPreferencesWindowNotesTest : public PasteFixture {
 protected:
  static constexpr const char* kShortcutNote = "Bound in sway while Ravelstash runs.";
  static constexpr const char* kPasteNote =
      "This desktop lets no program type into other windows: choosing an entry puts it on the "
      "clipboard, and you paste it yourself.";

  FakeKeyEventMonitor keyEvents_;
  QtPreferencesWindow* window_ = nullptr;
  PreferencesWindowController controller_{
      settings_, paste_,
      PreferencesWindowServices{
          madeInto(window_), keyEvents_, workspace_,
          PreferencesServices{loginItems_, input_, layout_, queue_, KeyDisplay::kPlatformGlyphs,
                              kShortcutNote, kPasteNote, "", /*selectionAvailable=*/false}}};
};

TEST_F(QtPreferencesWindowNotesTest, DesktopNotesReplaceTheAccessOffer) {
  input_.trusted = false;
  controller_.show();
  ASSERT_NE(window_, nullptr);
  QStringList texts;
  for (const QLabel* label : window_->findChildren<QLabel*>()) texts << label->text();
  // contains() on a string list compares whole entries, so each note must fill a label by itself
  // and not be part of a longer text.
  EXPECT_TRUE(texts.contains(kShortcutNote));
  EXPECT_TRUE(texts.contains(kPasteNote));
  EXPECT_EQ(window_->form()->accessibilityText()->text(), "Automatic pasting is not available");
  queue_.advance(Seconds(2));  // a refresh keeps it so
  QCoreApplication::processEvents();
  // Checked again after the refresh, because that is when the permission row is worked out anew
  // and could lose the note.
  EXPECT_EQ(window_->form()->permissionsCaption()->text(), kPasteNote);
  // Nor does it give the selection: the rows are there, greyed, and say so.
  EXPECT_FALSE(window_->form()->recordSelection()->isEnabled());
  EXPECT_FALSE(window_->form()->syncSelection()->isEnabled());
  EXPECT_TRUE(
      window_->form()->selectionCaption()->text().contains("not available on this desktop"));
  // The width stays at 460 however long the notes are; they wrap, and the room they need comes
  // from the height.
  EXPECT_EQ(window_->width(), 460);
  expectNothingCutOff(*window_);

  ASSERT_TRUE(QDir().mkpath(RS_SCREENSHOT_DIR));
  EXPECT_TRUE(window_->grab().save(QString(RS_SCREENSHOT_DIR) + "/settings-wayland.png"));
}

// GNOME: the extension types for us, so there is nothing to grant, and it refuses shortcuts the
// shell uses, which the form says under the shortcut.
class QtPreferencesWindowGnomeTest : public PasteFixture {
 protected:
  // This note is shown while input_.trusted is false and kAccessNote while it is true; the test
  // goes from the second to the first.
  static constexpr const char* kPasteNote = "The extension does not answer.";
  static constexpr const char* kAccessNote =
      "Ravelstash's GNOME Shell extension types the paste keystroke into the window in front: "
      "nothing needs to be granted.";

  FakeKeyEventMonitor keyEvents_;
  QtPreferencesWindow* window_ = nullptr;
  PreferencesWindowController controller_{
      settings_, paste_,
      PreferencesWindowServices{
          madeInto(window_), keyEvents_, workspace_,
          PreferencesServices{loginItems_, input_, layout_, queue_, KeyDisplay::kPlatformGlyphs,
                              "Bound in GNOME Shell by Ravelstash's extension.", kPasteNote,
                              kAccessNote}}};
};

TEST_F(QtPreferencesWindowGnomeTest, SaysHowPastingWorksAndWhyTheShortcutIsRefused) {
  input_.trusted = true;
  controller_.show();
  ASSERT_NE(window_, nullptr);
  queue_.advance(Seconds(2));
  QCoreApplication::processEvents();
  // Taken once and used to the end, so a refresh has to update this form in place rather than
  // replace it.
  QtPreferencesForm& form = *window_->form();
  EXPECT_EQ(form.accessibilityText()->text(), "Automatic pasting available");
  // Checks the start only, since the form may add its sentence about the keystrokes after the
  // note.
  EXPECT_TRUE(form.permissionsCaption()->text().startsWith(kAccessNote));
  EXPECT_TRUE(form.shortcutProblem()->isHidden());

  const std::string refusal =
      "GNOME Shell already uses this shortcut for \u201cShow the notification list\u201d: record "
      "another one.";
  settings_.shortcutProblem = refusal;
  input_.trusted = false;  // the extension stopped answering
  queue_.advance(Seconds(2));
  QCoreApplication::processEvents();
  EXPECT_FALSE(form.shortcutProblem()->isHidden());
  EXPECT_EQ(form.shortcutProblem()->text().toStdString(), refusal);
  EXPECT_EQ(form.accessibilityText()->text(), "Automatic pasting is not available");
  EXPECT_EQ(form.permissionsCaption()->text(), kPasteNote);
  QLabel& problem = *form.shortcutProblem();
  // The label was hidden when the window was first laid out, so this shows that room was made for
  // it afterwards.
  EXPECT_GE(problem.height(), problem.heightForWidth(problem.width()))
      << "the reason is not cut off";
  ASSERT_TRUE(QDir().mkpath(RS_SCREENSHOT_DIR));
  EXPECT_TRUE(window_->grab().save(QString(RS_SCREENSHOT_DIR) + "/settings-gnome.png"));

  settings_.shortcutProblem = std::string();
  // No queue_.advance() here: the form follows settings_ with a turn of the event loop, while the
  // permission waits for the next refresh.
  QCoreApplication::processEvents();
  EXPECT_TRUE(form.shortcutProblem()->isHidden());
}

// A desktop that asks the user before it binds, and then keeps the trigger (Plasma 6's portal).
class QtPreferencesWindowPortalTest : public PasteFixture {
 protected:
  FakeKeyEventMonitor keyEvents_;
  QtPreferencesWindow* window_ = nullptr;
  // Counts the calls of the callback passed last to PreferencesServices, which opens the desktop's
  // own shortcut settings.
  int configured_ = 0;
  PreferencesWindowController controller_{
      settings_, paste_,
      PreferencesWindowServices{
          madeInto(window_), keyEvents_, workspace_,
          PreferencesServices{loginItems_, input_, layout_, queue_, KeyDisplay::kPlatformGlyphs,
                              "The desktop may ask you to confirm the shortcut; its own settings "
                              "can change it.",
                              input_.unavailableNote(), input_.accessNote(), true,
                              [this] { ++configured_; }}}};
};

TEST_F(QtPreferencesWindowPortalTest, ShowsWhileTheDesktopAsksThenItsTriggerAndOpensItsSettings) {
  controller_.show();
  ASSERT_NE(window_, nullptr);
  QtPreferencesForm& form = *window_->form();
  // Takes the first push button found in the window and relies on it being the shortcut button;
  // another one placed ahead of it would be picked instead.
  QPushButton* button = window_->findChild<QPushButton*>();
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(form.shortcutStatus()->isHidden());

  const std::string asking =
      "The desktop is asking you to confirm the shortcut: answer its dialog.";
  settings_.shortcutStatus = asking;
  // The refresh, then the layouts of the form, its sections and the window, a pass each.
  for (int pass = 0; pass < 4; ++pass) QCoreApplication::processEvents();
  EXPECT_FALSE(form.shortcutStatus()->isHidden());
  EXPECT_EQ(form.shortcutStatus()->text().toStdString(), asking);
  expectNothingCutOff(*window_);
  ASSERT_TRUE(QDir().mkpath(RS_SCREENSHOT_DIR));
  EXPECT_TRUE(window_->grab().save(QString(RS_SCREENSHOT_DIR) + "/settings-portal-asking.png"));

  settings_.shortcutStatus = std::string();
  // The desktop's text is shown as it stands: "Meta" is not turned into the "Super" that the form
  // uses for its own shortcut.
  settings_.desktopShortcut = "Meta+Ctrl+V";
  for (int pass = 0; pass < 4; ++pass) QCoreApplication::processEvents();
  EXPECT_TRUE(form.shortcutStatus()->isHidden());
  EXPECT_EQ(button->text(), "Meta+Ctrl+V");
  EXPECT_EQ(button->toolTip(),
            "The desktop keeps this shortcut: click to change it in its settings.");
  // The same click that starts recording in the first test must go to the callback once the
  // desktop holds the shortcut.
  button->click();
  EXPECT_EQ(configured_, 1);
  EXPECT_FALSE(settings_.isRecordingShortcut.get()) << "nothing to record here";
  EXPECT_TRUE(window_->grab().save(QString(RS_SCREENSHOT_DIR) + "/settings-portal-bound.png"));
}

}  // namespace
}  // namespace ravelstash
