/*
 * Gives the bar widgets their accessible face, their key handling and their focus ring. The
 * constructors and setBarAccessibleGroup() see to it that one accessibility factory is installed,
 * which picks an interface by the object's class or by a property set on the bar. That interface
 * reads a control's state whenever it is asked, while setSelected() announces that the state has
 * changed.
 */
#include "settings/views/bar_control.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include "ui/shared/system_colours.h"

namespace glimra {

namespace {

// The factory knows a bar by this property, not by its class.
const char* const kGroupProperty = "glimraBarGroup";

class BarControlAccessible : public QAccessibleWidget {
public:
    // The role is read once, here; BarControl has no way to change it later.
    explicit BarControlAccessible(BarControl* control)
        : QAccessibleWidget(control, control->role() == BarControl::Role::link ? QAccessible::Link
                                                                                : QAccessible::Button) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectable = true;
        state.selected = control()->isSelected();
        state.pressed = control()->isDown();
        return state;
    }
    QStringList actionNames() const override {
        // QAccessibleWidget offers no press for a plain widget, so it is added ahead of the
        // inherited actions.
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action == pressAction()) {
            // click() emits the same signals as a mouse click, so the slots need no separate path
            // for assistive technology.
            if (control()->isEnabled()) control()->click();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

private:
    // The factory makes this class for a BarControl alone, so the cast holds.
    BarControl* control() const { return static_cast<BarControl*>(widget()); }
};

QAccessibleInterface* barAccessibleFactory(const QString&, QObject* object) {
    if (auto* control = qobject_cast<BarControl*>(object)) return new BarControlAccessible(control);
    if (auto* heading = qobject_cast<BarHeading*>(object)) return new QAccessibleWidget(heading, QAccessible::Heading);
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget && widget->property(kGroupProperty).toBool()) return new QAccessibleWidget(widget, QAccessible::Grouping);
    // Null passes the object on to the other factories and in the end to Qt's own.
    return nullptr;
}

void installBarAccessibility() {
    // A local static is initialised once, so the factory is registered a single time however many
    // controls call this.
    static const bool installed = [] {
        QAccessible::installFactory(barAccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

QPainterPath roundedOutline(const QRectF& rect, qreal radius) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

}  // namespace

BarControl::BarControl(Role role, const QString& title, QWidget* parent) : QAbstractButton(parent), m_role(role) {
    installBarAccessibility();
    setText(title);
    setAccessibleName(title);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void BarControl::setSelected(bool selected) {
    if (selected == m_selected) return;
    m_selected = selected;
    // This state names the flags that changed, not their new values. The value is read back
    // through BarControlAccessible::state(), so m_selected has to be set before the event goes
    // out.
    QAccessible::State changed;
    changed.selected = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

void BarControl::keyPressEvent(QKeyEvent* event) {
    // Keypad Enter arrives with KeypadModifier set, so that bit is masked out; Ctrl+Return and the
    // like still go to the base class.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        if (isEnabled()) click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

BarHeading::BarHeading(const QString& text, QWidget* parent) : QLabel(text, parent) {
    installBarAccessibility();
    setAccessibleName(text);
    QFont font;
    font.setPixelSize(kFontSize);
    font.setWeight(QFont::DemiBold);
    setFont(font);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    setPalette(palette);
    // Left to itself, QLabel guesses whether a text is rich text and would interpret markup in it.
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
}

void BarFocusRing::paint(QPainter& painter, const QRectF& outline, qreal radius) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    const auto stroke = [&](qreal growth, qreal width, const QColor& colour) {
        painter.setPen(QPen(colour, width));
        // Only the rectangle grows, not the radius: 40 by 22 grown by 2 becomes 44 by 26 with the
        // same corners. The pen is centred on that path.
        painter.drawPath(roundedOutline(outline.adjusted(-growth, -growth, growth, growth), radius));
    };
    stroke(kInnerGrowth, kFocusRingWidth, SystemColours::accent());
    // The bars are always dark, so the label colour is the dark scheme's.
    stroke(kOuterGrowth, kFocusRingContrastWidth, SystemColours::label({.dark = true}));
    painter.restore();
}

void setBarAccessibleGroup(QWidget* bar, const QString& name) {
    installBarAccessibility();
    // Set before the name, because Qt keeps the first interface made for an object and the factory
    // needs the property by then.
    bar->setProperty(kGroupProperty, true);
    bar->setAccessibleName(name);
}

}  // namespace glimra
