// QtPreferencesWindow: the settings window on Qt, showing the form of a PreferencesView.
#pragma once

#include <QWidget>
#include <memory>

#include "preferences/preferences_window.h"

namespace ravelstash {

class QtPreferencesForm;

class QtPreferencesWindow : public QWidget, public PreferencesWindow {
 public:
  static constexpr int kWidth = 460;
  // The least height; fitToForm() goes above it for a tall form and comes back to it.
  static constexpr int kHeight = 520;

  QtPreferencesWindow(const std::string& title, PreferencesWindowDelegate& delegate);
  ~QtPreferencesWindow() override;

  bool isKeyWindow() override { return isActiveWindow(); }
  void setContent(PreferencesView* view) override;
  void center() override;
  void activate() override;
  void makeKeyAndOrderFront() override;

  QtPreferencesForm* form() { return form_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void fitToForm();

  // Not owned. Set from a reference, and null only once destruction has begun.
  PreferencesWindowDelegate* delegate_;
  // Null until setContent() is given a view. Each setContent() deletes the old form, so a pointer
  // taken from form() must not be kept across that call.
  QtPreferencesForm* form_ = nullptr;
};

}  // namespace ravelstash
