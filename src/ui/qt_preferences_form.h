// QtPreferencesForm: the settings form's widgets, drawn from a PreferencesView and calling it.
#pragma once

#include <QWidget>

#include "settings/observable.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace ravelstash {

class PreferencesView;

class QtPreferencesForm : public QWidget {
  Q_OBJECT

 public:
  explicit QtPreferencesForm(PreferencesView& view, QWidget* parent = nullptr);
  ~QtPreferencesForm() override;

  // Redraws from the view's state now; changes are otherwise drawn on the next turn, since
  // they are announced before they are stored.
  void refresh();

  QPushButton* shortcutButton() { return shortcut_; }
  QSpinBox* maxItems() { return maxItems_; }
  QComboBox* maxItemSize() { return maxItemSize_; }
  QCheckBox* autoPaste() { return autoPaste_; }
  QCheckBox* keepClipboardContent() { return keepClipboardContent_; }
  QCheckBox* keepPinnedEntries() { return keepPinnedEntries_; }
  QCheckBox* recordSelection() { return recordSelection_; }
  QCheckBox* syncSelection() { return syncSelection_; }
  QLabel* selectionCaption() { return selectionCaption_; }
  QCheckBox* launchAtLogin() { return launchAtLogin_; }
  QLabel* loginError() { return loginError_; }
  QLabel* shortcutProblem() { return shortcutProblem_; }
  QLabel* shortcutStatus() { return shortcutStatus_; }
  QLabel* accessibilityText() { return accessibilityText_; }
  QLabel* permissionsCaption() { return permissionsCaption_; }

 private:
  void scheduleRefresh();

  PreferencesView& view_;
  QPushButton* shortcut_ = nullptr;
  QSpinBox* maxItems_ = nullptr;
  QComboBox* maxItemSize_ = nullptr;
  QCheckBox* autoPaste_ = nullptr;
  QCheckBox* keepClipboardContent_ = nullptr;
  QCheckBox* keepPinnedEntries_ = nullptr;
  QCheckBox* recordSelection_ = nullptr;
  QCheckBox* syncSelection_ = nullptr;
  QLabel* selectionCaption_ = nullptr;
  QCheckBox* launchAtLogin_ = nullptr;
  QLabel* shortcutProblem_ = nullptr;
  QLabel* shortcutStatus_ = nullptr;
  QLabel* loginError_ = nullptr;
  QLabel* accessibilityIcon_ = nullptr;
  QLabel* accessibilityText_ = nullptr;
  QLabel* permissionsCaption_ = nullptr;

  bool refreshing_ = false;
  bool refreshPending_ = false;
  Cancellables cancellables_;  // last: ends the subscriptions first
};

}  // namespace ravelstash
