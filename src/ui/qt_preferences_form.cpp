#include "ui/qt_preferences_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include "preferences/preferences_view.h"
#include "settings/paste_keystroke.h"
#include "settings/settings.h"
#include "shortcut/shortcut_recorder.h"
#include "ui/panel_style.h"

namespace ravelstash {
namespace {

// The shortcut button stays wide enough for any shortcut's text.
constexpr int kShortcutButtonMinWidth = 100;
constexpr double kCaptionSize = 11;

QLabel* caption(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  // Notes may quote a configuration line, markup included, to be read and copied as it is.
  label->setTextFormat(Qt::PlainText);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  label->setWordWrap(true);
  label->setFont(PanelStyle::font(kCaptionSize));
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, PanelStyle::secondary(palette));
  label->setPalette(palette);
  return label;
}

// A label at the left and its control at the right edge, as in the shortcut's row.
QHBoxLayout* labelledRow(const QString& text, QWidget* control, QWidget* parent) {
  // The layout has no owner until the caller adds it to another layout, which then takes it over.
  // The widgets belong to `parent` from the start.
  auto* row = new QHBoxLayout();
  auto* label = new QLabel(text, parent);
  // Also what screen readers name the control by (a combo box through its labelled-by relation).
  label->setBuddy(control);
  row->addWidget(label);
  row->addStretch();
  row->addWidget(control);
  return row;
}

QGroupBox* section(const QString& title, QWidget* parent) {
  auto* box = new QGroupBox(title, parent);
  return box;
}

}  // namespace

QtPreferencesForm::QtPreferencesForm(PreferencesView& view, QWidget* parent)
    : QWidget(parent), view_(view) {
  auto* layout = new QVBoxLayout(this);

  auto* keyboard = section(tr("Keyboard Shortcut"), this);
  shortcut_ = new QPushButton(keyboard);
  shortcut_->setMinimumWidth(kShortcutButtonMinWidth);
  shortcut_->setFont(PanelStyle::font(12, QFont::Medium));
  // Key presses are the recorder's while it records; the button must not take Space or Return.
  shortcut_->setFocusPolicy(Qt::NoFocus);
  connect(shortcut_, &QPushButton::clicked, this, [this] { view_.pressShortcutButton(); });
  auto* keyboardColumn = new QVBoxLayout(keyboard);
  keyboardColumn->setSpacing(2);
  keyboardColumn->addLayout(labelledRow(tr("Open clipboard history"), shortcut_, keyboard));
  // Where the desktop owns global shortcuts, how this one comes about.
  if (!view_.shortcutNote().empty()) {
    keyboardColumn->addWidget(caption(QString::fromStdString(view_.shortcutNote()), keyboard));
  }
  // What the desktop is doing about the shortcut, or where to change it.
  shortcutStatus_ = caption({}, keyboard);
  shortcutStatus_->hide();
  keyboardColumn->addWidget(shortcutStatus_);
  // Why the recorded shortcut is not bound, while it is not.
  shortcutProblem_ = new QLabel(keyboard);
  shortcutProblem_->setWordWrap(true);
  shortcutProblem_->setFont(PanelStyle::font(kCaptionSize));
  shortcutProblem_->setStyleSheet(
      QStringLiteral("color: %1;").arg(PanelStyle::error(palette()).name()));
  // Hidden from the start: a label shown empty at first is laid out without wrapping later.
  shortcutProblem_->hide();
  keyboardColumn->addWidget(shortcutProblem_);
  layout->addWidget(keyboard);

  auto* history = section(tr("History"), this);
  auto* historyColumn = new QVBoxLayout(history);
  maxItems_ = new QSpinBox(history);
  maxItems_->setRange(static_cast<int>(PreferencesView::kMinItems),
                      static_cast<int>(PreferencesView::kMaxItems));
  maxItems_->setAlignment(Qt::AlignRight);
  // As wide as the shortcut button, or as the widest value needs in the font in use.
  maxItems_->setMinimumWidth(kShortcutButtonMinWidth);
  connect(maxItems_, &QSpinBox::valueChanged, this, [this](int value) {
    if (!refreshing_) view_.stepMaxItems(value - static_cast<int>(view_.settings().maxItems.get()));
  });
  historyColumn->addLayout(labelledRow(tr("Maximum items"), maxItems_, history));
  maxItemSize_ = new QComboBox(history);
  maxItemSize_->setMinimumWidth(kShortcutButtonMinWidth);
  maxItemSize_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  connect(maxItemSize_, &QComboBox::activated, this, [this](int index) {
    view_.setMaxItemSizeMB(maxItemSize_->itemData(index).toLongLong());
  });
  historyColumn->addLayout(labelledRow(tr("Maximum item size"), maxItemSize_, history));
  layout->addWidget(history);

  auto* general = section(tr("General"), this);
  auto* generalColumn = new QVBoxLayout(general);
  generalColumn->setSpacing(2);
  autoPaste_ = new QCheckBox(tr("Paste selected items automatically"), general);
  connect(autoPaste_, &QCheckBox::toggled, this, [this](bool on) {
    if (!refreshing_) view_.setAutoPaste(on);
  });
  generalColumn->addWidget(autoPaste_);
  generalColumn->addWidget(caption(QString::fromStdString(view_.autoPasteCaption()), general));
  keepClipboardContent_ =
      new QCheckBox(tr("Keep clipboard content when its application quits"), general);
  connect(keepClipboardContent_, &QCheckBox::toggled, this, [this](bool on) {
    if (!refreshing_) view_.setKeepClipboardContent(on);
  });
  generalColumn->addSpacing(6);
  generalColumn->addWidget(keepClipboardContent_);
  keepPinnedEntries_ = new QCheckBox(tr("Keep pinned entries when Ravelstash quits"), general);
  connect(keepPinnedEntries_, &QCheckBox::toggled, this, [this](bool on) {
    if (!refreshing_) view_.setKeepPinnedEntries(on);
  });
  generalColumn->addSpacing(6);
  generalColumn->addWidget(keepPinnedEntries_);
  generalColumn->addWidget(
      caption(QString::fromStdString(view_.keepPinnedEntriesCaption()), general));
  recordSelection_ = new QCheckBox(tr("Record selected text"), general);
  connect(recordSelection_, &QCheckBox::toggled, this, [this](bool on) {
    if (!refreshing_) view_.setRecordSelection(on);
  });
  syncSelection_ = new QCheckBox(tr("Keep the clipboard and the selection in step"), general);
  connect(syncSelection_, &QCheckBox::toggled, this, [this](bool on) {
    if (!refreshing_) view_.setSyncSelection(on);
  });
  generalColumn->addSpacing(6);
  generalColumn->addWidget(recordSelection_);
  generalColumn->addWidget(syncSelection_);
  selectionCaption_ = caption(QString::fromStdString(view_.selectionCaption()), general);
  generalColumn->addWidget(selectionCaption_);
  // Where the desktop gives no selection the rows stay, greyed, so the caption says why.
  recordSelection_->setEnabled(view_.selectionAvailable());
  syncSelection_->setEnabled(view_.selectionAvailable());
  launchAtLogin_ = new QCheckBox(tr("Launch at login"), general);
  connect(launchAtLogin_, &QCheckBox::toggled, this, [this](bool on) {
    if (!refreshing_) view_.setLaunchAtLogin(on);
  });
  generalColumn->addSpacing(6);
  generalColumn->addWidget(launchAtLogin_);
  loginError_ = new QLabel(general);
  loginError_->setWordWrap(true);
  loginError_->setFont(PanelStyle::font(kCaptionSize));
  loginError_->setStyleSheet(QStringLiteral("color: %1;").arg(PanelStyle::error(palette()).name()));
  generalColumn->addWidget(loginError_);
  layout->addWidget(general);

  auto* permissions = section(tr("Permissions"), this);
  auto* permissionsRow = new QHBoxLayout(permissions);
  permissionsRow->setSpacing(8);
  accessibilityIcon_ = new QLabel(permissions);
  permissionsRow->addWidget(accessibilityIcon_);
  auto* permissionsText = new QVBoxLayout();
  permissionsText->setSpacing(2);
  accessibilityText_ = new QLabel(permissions);
  permissionsText->addWidget(accessibilityText_);
  permissionsCaption_ = caption({}, permissions);
  permissionsText->addWidget(permissionsCaption_);
  // No button: typing into other windows is the desktop's to give, not a permission a settings
  // pane grants, and the row follows it live.
  permissionsRow->addLayout(permissionsText, 1);
  layout->addWidget(permissions);
  layout->addStretch();

  for (ObservableObject* source :
       {static_cast<ObservableObject*>(&view_), static_cast<ObservableObject*>(&view_.settings()),
        static_cast<ObservableObject*>(&view_.recorder())}) {
    source->onWillChange([this] { scheduleRefresh(); }).store(cancellables_);
  }
  refresh();
}

// Ends the subscriptions while the form is still whole, since their callbacks use `this`.
QtPreferencesForm::~QtPreferencesForm() { cancellables_.clear(); }

// Changes are announced before they are stored, so reading at once would show the old values. The
// zero timer waits for a later turn of the event loop, and the flag merges announcements: three in
// one turn cause one refresh. With `this` as context, the call is dropped if the form is destroyed
// first.
void QtPreferencesForm::scheduleRefresh() {
  if (refreshPending_) return;
  refreshPending_ = true;
  QTimer::singleShot(0, this, [this] { refresh(); });
}

void QtPreferencesForm::refresh() {
  refreshPending_ = false;
  refreshing_ = true;
  Settings& settings = view_.settings();
  shortcut_->setText(QString::fromStdString(view_.shortcutButtonTitle()));
  shortcut_->setToolTip(QString::fromStdString(view_.shortcutButtonTooltip()));
  // Its label and what it shows: a screen reader says which shortcut opens the history.
  shortcut_->setAccessibleName(tr("Open clipboard history: %1").arg(shortcut_->text()));
  const std::string& problem = settings.shortcutProblem.get();
  shortcutProblem_->setText(QString::fromStdString(problem));
  shortcutProblem_->setVisible(!problem.empty());
  const std::string& status = settings.shortcutStatus.get();
  shortcutStatus_->setText(QString::fromStdString(status));
  shortcutStatus_->setVisible(!status.empty());
  maxItems_->setValue(static_cast<int>(settings.maxItems.get()));
  maxItemSize_->clear();
  for (const std::int64_t size : view_.sizeOptions()) {
    maxItemSize_->addItem(tr("%1 MB").arg(size), QVariant::fromValue<qlonglong>(size));
    if (size == settings.maxItemSizeMB.get())
      maxItemSize_->setCurrentIndex(maxItemSize_->count() - 1);
  }
  autoPaste_->setChecked(settings.autoPaste.get());
  keepClipboardContent_->setChecked(settings.keepClipboardContent.get());
  keepPinnedEntries_->setChecked(settings.keepPinnedEntries.get());
  recordSelection_->setChecked(settings.recordSelection.get());
  syncSelection_->setChecked(settings.syncSelection.get());
  launchAtLogin_->setChecked(view_.launchAtLoginEnabled.get());
  const auto& error = view_.launchAtLoginError.get();
  loginError_->setVisible(error.has_value());
  loginError_->setText(error ? QString::fromStdString(*error) : QString());
  const bool trusted = view_.accessibilityTrusted.get();
  accessibilityIcon_->setPixmap(
      style()
          ->standardIcon(trusted ? QStyle::SP_DialogApplyButton : QStyle::SP_MessageBoxWarning)
          .pixmap(20, 20));
  accessibilityText_->setText(trusted ? tr("Automatic pasting available")
                                      : tr("Automatic pasting is not available"));
  // How the desktop lets it type, and what it types, so the user knows what it is used for.
  const auto name = [](PasteKeystroke keystroke) {
    return QString::fromUtf8(pasteKeystrokeName(keystroke).data(),
                             static_cast<qsizetype>(pasteKeystrokeName(keystroke).size()));
  };
  permissionsCaption_->setText(
      trusted ? QString::fromStdString(view_.pasteAccessNote()) + " " +
                    tr("It types %1 into the window in front (%2 into terminals, %3 into "
                       "xterm and urxvt).")
                        .arg(name(PasteKeystroke::ctrlV), name(PasteKeystroke::ctrlShiftV),
                             name(PasteKeystroke::shiftInsert))
              : QString::fromStdString(view_.pasteNote()));
  refreshing_ = false;
}

}  // namespace ravelstash
