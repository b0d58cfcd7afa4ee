/*
 * Draws a button whose state mirrors the model's. When the model reports changed command states,
 * refresh reads the enabled state, the sort order's text and the focused stop, and setFocusedStop
 * passes a focus change on to assistive technology. A click and the opener registered with the
 * model both end in showSortMenu. The accessibility class reads its answers back from the button
 * and keeps no state of its own.
 */
#include "ui/viewer/sort_button.h"

#include <QAccessibleWidget>
#include <QPainter>
#include <QPainterPath>

#include "model/viewer_model.h"
#include "ui/shared/glass_surface.h"
#include "ui/shared/symbol_icons.h"
#include "ui/shared/system_colours.h"
#include "ui/viewer/sort_controls.h"

namespace glimra {

namespace {

const QString kSymbol = QStringLiteral("arrow.up.arrow.down");
const QString kTitle = QStringLiteral("Sort Photos");

QPainterPath rounded(const QRectF& rect, double radius) { return SurfaceShape::roundedRectangle(radius).path(rect); }

// Speaks the order as the button's value and carries the selected trait while
// the keyboard stop is on the button.
class SortButtonAccessible : public QAccessibleWidget {
public:
    explicit SortButtonAccessible(SortButton* button) : QAccessibleWidget(button, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override {
        // The order text lives in the accessible description, which refresh fills, so this value
        // follows the model through it.
        if (t == QAccessible::Value) return widget()->accessibleDescription();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.selected = static_cast<SortButton*>(widget())->isFocusedStop();
        return s;
    }
    QStringList actionNames() const override { return QAccessibleWidget::actionNames() << pressAction(); }
    void doAction(const QString& name) override {
        // click() does nothing on a disabled button, so a press from assistive technology obeys
        // the same enabled state as the mouse.
        if (name == pressAction()) static_cast<SortButton*>(widget())->click();
        else QAccessibleWidget::doAction(name);
    }
};

QAccessibleInterface* sortButtonAccessible(const QString& className, QObject* object) {
    // The name must match the meta-object's, namespace included, or the button silently falls back
    // to Qt's standard interface. Null for other classes leaves them to the other factories.
    if (className == QLatin1String("glimra::SortButton"))
        if (auto* button = qobject_cast<SortButton*>(object)) return new SortButtonAccessible(button);
    return nullptr;
}

}  // namespace

SortButton::SortButton(ViewerModel* model, Appearance* appearance, QWidget* parent)
    : QAbstractButton(parent), m_model(model), m_appearance(this) {
    // The static's initialiser runs once per process, with the first button created.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(sortButtonAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    m_appearance.setAppearance(appearance);
    setFocusPolicy(Qt::NoFocus);
    setToolTip(kTitle);
    setAccessibleName(kTitle);
    setFixedSize(kWidth, kHeight);
    connect(this, &QAbstractButton::clicked, this, [this] { showSortMenu(*m_model, this); });
    // The sort stop's activation opens the menu from here while the button lives.
    m_opensFor = m_model;
    m_model->setSortMenuOpener([this] { showSortMenu(*m_model, this); });
    // Enabled exactly while Sort By can run (not behind a question, nor in a crop or markup).
    connect(m_model, &ViewerModel::commandStatesChanged, this, &SortButton::refresh);
    // Takes in the model's present state, since the signal only reports later changes.
    refresh();
}

SortButton::~SortButton() {
    // The opener captures this button, so it is withdrawn before the button goes; otherwise the
    // model would call into a destroyed object. If the model went first, the pointer is null and
    // nothing is left to withdraw.
    if (m_opensFor) m_opensFor->setSortMenuOpener({});
}

void SortButton::refresh() {
    setEnabled(m_model->commandState(Command::sortBy).enabled);
    setAccessibleDescription(sortHelpText(m_model->sortOrder()));
    setFocusedStop(m_model->focusedTool() == HoverTool::statusSort);
}

void SortButton::setFocusedStop(bool focused) {
    // refresh calls this on every change of command states, so an unchanged stop must not be
    // announced again.
    if (focused == m_focusedStop) return;
    m_focusedStop = focused;
    QAccessible::State changed;
    // The event marks which state changed, not its new value, so the bit is set for losing the
    // stop too. Listeners read the value through state(), which is why the field is updated first.
    changed.selected = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
    update();
}

double SortButton::plateOpacity() const {
    // Hovering is tracked even while disabled, so a button enabled under a resting pointer darkens
    // without a new enter event.
    return m_hovered && isEnabled() ? kHoveredPlateOpacity : kPlateOpacity;
}

void SortButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const AppearanceTraits traits = m_appearance.traits();
    const QColor label = SystemColours::label(traits);
    const QRectF bounds = rect();
    painter.fillPath(rounded(bounds, kCornerRadius), withOpacity(label, plateOpacity()));
    paintSymbol(painter, bounds, kSymbol, kSymbolPointSize,
                SymbolStyle{isEnabled() ? label : withOpacity(label, kDisabledOpacity), SymbolWeight::regular,
                            std::nullopt});
    if (!m_focusedStop) return;
    painter.setBrush(Qt::NoBrush);
    // The corner radius shrinks with the inset to keep the two strokes parallel: inset 1 gives 6 -
    // 1 = 5 and inset 3 gives 3. The lower bound stops a larger inset from making it negative.
    const auto ring = [&](double inset, double width, const QColor& colour) {
        painter.setPen(ringPen(colour, width));
        painter.drawPath(
            rounded(bounds.adjusted(inset, inset, -inset, -inset), std::max(0.0, kRingRadius - inset)));
    };
    ring(kInnerRingInset, kFocusRingWidth, SystemColours::accent());
    ring(kOuterRingInset, kFocusRingContrastWidth, label);
}

void SortButton::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    m_hovered = true;
    update();
}

void SortButton::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    m_hovered = false;
    update();
}

}  // namespace glimra
