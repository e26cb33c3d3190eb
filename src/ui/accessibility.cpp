/*
 * Supplies Qt's accessibility with interfaces for the panel's widgets. A factory registered once
 * picks an interface by the object's type, or by a role stored earlier on the widget as a
 * property. It answers null for other objects, which leaves them to Qt's own handling. Changes of
 * the selected row are sent as events, and the row's interface reads its state afresh whenever it
 * is asked.
 */
#include "ui/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>

#include "ui/clipboard_item_row.h"
#include "ui/filter_field.h"

namespace ravelstash {
namespace {

constexpr const char* kRoleProperty = "ravelstashAccessibleRole";

class RowAccessible : public QAccessibleWidget {
 public:
  explicit RowAccessible(ClipboardItemRow* row) : QAccessibleWidget(row, QAccessible::ListItem) {}

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Name) return row()->accessibleText();
    return QAccessibleWidget::text(kind);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.selectable = true;
    state.selected = row()->isSelected();
    // The panel keeps the keyboard itself; its selected row is what the keys act on.
    state.focusable = true;
    // The selected row counts as focused only while its window is active.
    state.focused = row()->isSelected() && row()->isActiveWindow();
    return state;
  }

 private:
  // The cast holds because the constructor accepts nothing but a ClipboardItemRow.
  ClipboardItemRow* row() const { return static_cast<ClipboardItemRow*>(widget()); }
};

// The filter as typed: an editable text that the panel's keys, not a caret, edit.
class FilterAccessible : public QAccessibleWidget {
 public:
  explicit FilterAccessible(FilterField* field)
      : QAccessibleWidget(field, QAccessible::EditableText) {}

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Name) return FilterField::tr("Filter");
    if (kind == QAccessible::Value) return static_cast<FilterField*>(widget())->text();
    return QAccessibleWidget::text(kind);
  }
};

QAccessibleInterface* panelInterface(const QString&, QObject* object) {
  if (auto* row = qobject_cast<ClipboardItemRow*>(object)) return new RowAccessible(row);
  if (auto* field = qobject_cast<FilterField*>(object)) return new FilterAccessible(field);
  // This check must come before the cast to QWidget below.
  if (object && object->isWidgetType()) {
    const QVariant role = object->property(kRoleProperty);
    if (role.isValid()) {
      return new QAccessibleWidget(static_cast<QWidget*>(object),
                                   static_cast<QAccessible::Role>(role.toInt()));
    }
  }
  return nullptr;
}

}  // namespace

void Accessibility::install() {
  // A static local is initialized once, so further calls do nothing.
  static const bool installed = [] {
    QAccessible::installFactory(panelInterface);
    return true;
  }();
  (void)installed;
}

void Accessibility::setRole(QWidget* widget, QAccessible::Role role) {
  widget->setProperty(kRoleProperty, static_cast<int>(role));
}

void Accessibility::announceSelection(QWidget* row) {
  if (!QAccessible::isActive()) return;
  // A reader may ask for the row's state in answer, so the row must be marked selected before this
  // call.
  QAccessibleEvent focus(row, QAccessible::Focus);
  QAccessible::updateAccessibility(&focus);
  QAccessibleEvent selection(row, QAccessible::Selection);
  QAccessible::updateAccessibility(&selection);
}

}  // namespace ravelstash
