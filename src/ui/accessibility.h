// Accessibility: how screen readers see the program's own widgets: the panel's rows as the items
// of a list, each named by what it shows, the selection as the focus moving from row to row, and
// plain widgets in the roles they play.
#pragma once

#include <QAccessible>

class QWidget;

namespace ravelstash {

class Accessibility {
 public:
  Accessibility() = delete;

  // Teaches Qt's accessibility the program's widgets; once per program, before they are made.
  static void install();

  // Gives a plain widget the role it plays (a window, the list of rows). Set before the
  // widget is shown or named, when screen readers first ask.
  static void setRole(QWidget* widget, QAccessible::Role role);

  // Tells screen readers that `row` became the selection, as item views do when the current
  // item changes.
  static void announceSelection(QWidget* row);
};

}  // namespace ravelstash
