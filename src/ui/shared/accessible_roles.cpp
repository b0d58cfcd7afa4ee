/*
 * Marks widgets with dynamic properties and has an accessibility factory turn those marks into
 * interfaces. A public function first installs the factory, then sets the properties, and last
 * drops an interface made with another role. On the next query Qt asks roleFactory, which reads
 * the properties to pick RoleAccessible, HiddenAccessible or neither. The order matters, since
 * dropStaleInterface itself queries and may create the interface.
 */
#include "ui/shared/accessible_roles.h"

#include <QAccessibleWidget>
#include <QLabel>
#include <QPointer>

namespace glimra {

namespace {

const char* const kRoleProperty = "glimraAccessibleRole";
const char* const kShownProperty = "glimraAccessibleExtents";
const char* const kHiddenProperty = "glimraHiddenFromAccessibility";

class RoleAccessible : public QAccessibleWidget {
public:
    RoleAccessible(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    QString text(QAccessible::Text t) const override {
        // An accessible name set on the widget wins; a label without one is named by its text.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            if (auto* label = qobject_cast<QLabel*>(widget())) return label->text();
        }
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        if (role() == QAccessible::Dialog || role() == QAccessible::AlertMessage) s.modal = true;
        return s;
    }
    QRect rect() const override {
        auto* shown = qobject_cast<QWidget*>(widget()->property(kShownProperty).value<QObject*>());
        // A heading has no such property, and a card may be hidden: both fall back to the widget's
        // own extents.
        if (!shown || !shown->isVisible()) return QAccessibleWidget::rect();
        return QRect(shown->mapToGlobal(QPoint(0, 0)), shown->size());
    }
};

class HiddenAccessible : public QAccessibleWidget {
public:
    explicit HiddenAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::NoRole) {}
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.invisible = true;
        return s;
    }
    // Count, child and index agree that there are none, so a walk down the tree ends here.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
};

// Returning null leaves the object to the other factories. The hidden mark is read first, so it
// wins over a role set on the same widget.
QAccessibleInterface* roleFactory(const QString&, QObject* object) {
    if (!object || !object->isWidgetType()) return nullptr;
    if (object->property(kHiddenProperty).toBool()) return new HiddenAccessible(static_cast<QWidget*>(object));
    const QVariant role = object->property(kRoleProperty);
    if (!role.isValid()) return nullptr;
    return new RoleAccessible(static_cast<QWidget*>(object), QAccessible::Role(role.toInt()));
}

void installRoles() {
    static const bool installed = [] {
        QAccessible::installFactory(roleFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

// An interface made before the role was given (a name or text change reported
// to an active screen reader makes one) would keep the plain role: it goes,
// and the next query makes one with the role.
void dropStaleInterface(QWidget* widget, QAccessible::Role role) {
    // With no interface yet, this query makes one from the properties already set, and it stays
    // because its role matches. A label already known as StaticText differs from Heading and loses
    // its interface.
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(widget);
    if (made && made->role() != role) QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

}  // namespace

void markAsHeading(QLabel* label) {
    installRoles();
    label->setProperty(kRoleProperty, int(QAccessible::Heading));
    dropStaleInterface(label, QAccessible::Heading);
}

void presentAsDialog(QWidget* widget, QAccessible::Role role, QWidget* shown) {
    installRoles();
    widget->setProperty(kRoleProperty, int(role));
    widget->setProperty(kShownProperty, QVariant::fromValue<QObject*>(shown));
    dropStaleInterface(widget, role);
}

// findChildren takes the descendants as they are now, so a widget added later is not marked: call
// this once the contents are built.
void hideFromAccessibility(QWidget* widget) {
    installRoles();
    // Each child too: a screen reader's bridge lists an element under the
    // parent it names, whatever that parent says of its children.
    QList<QWidget*> hidden = widget->findChildren<QWidget*>();
    hidden.prepend(widget);
    for (QWidget* each : hidden) {
        each->setProperty(kHiddenProperty, true);
        dropStaleInterface(each, QAccessible::NoRole);
    }
}

}  // namespace glimra
