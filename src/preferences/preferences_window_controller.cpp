/*
 * Runs the settings window around one form at a time. Showing creates the window on first use,
 * keeps it, and swaps in a fresh form; closing stops recording, empties the window and drops the
 * form.
 */
#include "preferences/preferences_window_controller.h"

#include "platform/translate.h"

namespace ravelstash {

PreferencesWindowController::PreferencesWindowController(Settings& settings,
                                                         PasteService& pasteService,
                                                         PreferencesWindowServices services)
    : settings_(settings),
      pasteService_(pasteService),
      services_(std::move(services)),
      recorder_(settings, services_.keyEvents, services_.form.layout, services_.workspace) {}

PreferencesWindowController::~PreferencesWindowController() {
  // The window was handed a bare pointer to the form, so it must let go of it before the members
  // are destroyed.
  if (window_) window_->setContent(nullptr);
}

void PreferencesWindowController::show() {
  if (!window_) {
    window_ = services_.makeWindow(translate("PreferencesWindowController", kTitle), *this);
  }
  recorder_.window = window_;
  // A new form each time: its view-local state (an old error message) starts afresh.
  auto form =
      std::make_unique<PreferencesView>(settings_, pasteService_, recorder_, services_.form);
  window_->setContent(form.get());
  // The old form is still alive here; the window already has the new one, so it is not left with a
  // destroyed form.
  if (form_) form_->disappear();
  form_ = std::move(form);
  form_->appear();
  window_->center();
  window_->activate();
  window_->makeKeyAndOrderFront();
}

void PreferencesWindowController::windowWillClose() {
  recorder_.stop();
  if (window_) window_->setContent(nullptr);
  form_.reset();
}

}  // namespace ravelstash
