/*
 * Wraps an icon widget in a clickable button that draws nothing itself: the label paints the look
 * and the chrome object looks after the focus rings. Press, release and enable changes reach the
 * screen by repainting the label, which reads the button's state when it picks its colour. The
 * focused state lives in the chrome alone; setFocused passes a change on and then emits the
 * signal, and the accessible interface reads that same state.
 */
#include "ui/shared/bar_button.h"

#include "ui/shared/bar_button_chrome.h"
#include "ui/shared/bar_icon.h"

#include <QAccessibleWidget>
#include <QEvent>
#include <QHBoxLayout>

namespace glimra {

namespace {

// Reports the selected trait while the button carries the focus ring.
class BarButtonAccessible : public QAccessibleWidget {
public:
    explicit BarButtonAccessible(BarButton* button) : QAccessibleWidget(button, QAccessible::Button) {}

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.selected = static_cast<BarButton*>(widget())->isFocused();
        return s;
    }
    QStringList actionNames() const override { return QAccessibleWidget::actionNames() << pressAction(); }
    void doAction(const QString& name) override {
        if (name == pressAction()) static_cast<BarButton*>(widget())->click();
        else QAccessibleWidget::doAction(name);
    }
};

QAccessibleInterface* barButtonAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String("glimra::BarButton"))
        if (auto* button = qobject_cast<BarButton*>(object)) return new BarButtonAccessible(button);
    return nullptr;
}

}  // namespace

BarButton::BarButton(QWidget* label, QWidget* parent)
    : QAbstractButton(parent), m_label(label), m_chrome(new BarButtonChrome(this)) {
    // The function-local static installs the accessibility factory once, when the first button is
    // built.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(barButtonAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);

    setFocusPolicy(Qt::NoFocus);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Adding the label to the layout makes the button its parent, which barSymbolColour relies on
    // to find the pressed state.
    layout->addWidget(label);
    const auto repaintLabel = [this] { m_label->update(); };
    connect(this, &QAbstractButton::pressed, this, repaintLabel);
    connect(this, &QAbstractButton::released, this, repaintLabel);
}

bool BarButton::isFocused() const { return m_chrome->isFocused(); }

void BarButton::setFocused(bool focused) {
    if (focused == isFocused()) return;
    m_chrome->setFocused(focused);
    emit focusedChanged(focused);
}

void BarButton::setAppearance(Appearance* appearance) {
    if (auto* icon = qobject_cast<BarIcon*>(m_label)) icon->setAppearance(appearance);
    if (auto* arrow = qobject_cast<OverlayArrowIcon*>(m_label)) arrow->setAppearance(appearance);
    m_chrome->setAppearance(appearance);
}

QSize BarButton::sizeHint() const { return m_label->sizeHint(); }

// QAbstractButton leaves this pure virtual, so it has to be overridden; the child label paints
// itself.
void BarButton::paintEvent(QPaintEvent*) {}

// With an arrow label the position is mapped into the label's coordinates first, so the corners
// outside the round surface do not count as a hit.
bool BarButton::hitButton(const QPoint& pos) const {
    if (auto* arrow = qobject_cast<OverlayArrowIcon*>(m_label))
        return arrow->surfacePath().contains(QPointF(arrow->mapFrom(this, pos)));
    return QAbstractButton::hitButton(pos);
}

void BarButton::changeEvent(QEvent* event) {
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) m_label->update();
}

}  // namespace glimra
