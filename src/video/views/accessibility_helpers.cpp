/*
 * Marks a widget with a dynamic property, and answers Qt's request for its accessible interface
 * with one that is invisible, has no role and reports no children.
 */
#include "video/views/accessibility_helpers.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace glimra {

namespace {

const char* const kHiddenProperty = "glimraHiddenFromAccessibility";

class HiddenAccessible : public QAccessibleWidget {
public:
    explicit HiddenAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::NoRole) {}
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.invisible = true;
        return s;
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
};

QAccessibleInterface* hiddenAccessible(const QString&, QObject* object) {
    if (object->isWidgetType() && object->property(kHiddenProperty).toBool())
        return new HiddenAccessible(static_cast<QWidget*>(object));
    // Null leaves the object to the other factories, so unmarked widgets keep their usual
    // interface.
    return nullptr;
}

}  // namespace

void hideFromAccessibility(QWidget* widget) {
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(hiddenAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    // The factory reads this when Qt first asks for the widget's interface, which Qt then caches,
    // so the mark belongs before that.
    widget->setProperty(kHiddenProperty, true);
}

}  // namespace glimra
