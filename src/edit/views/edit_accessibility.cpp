// The edit views as assistive technology sees them: every crop handle stop a
// slider named "Crop box" and its handle that speaks the crop and its handle and moves a pixel
// per increment or decrement.

#include "edit/views/edit_accessibility.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>

#include "edit/crop_geometry.h"
#include "edit/crop_session.h"
#include "edit/crop_stop_keys.h"
#include "edit/views/crop_handle_stops.h"

namespace glimra {

namespace {

class CropHandleStopAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit CropHandleStopAccessible(CropHandleStop* stop)
        : QAccessibleWidget(stop, QAccessible::Slider, cropStopAccessibleName(stop->handle())) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override {
        switch (t) {
        case QAccessible::Name:
            return cropStopAccessibleName(stop()->handle());
        // The size, the handle and its number: what the slider's number alone
        // cannot say, readable as soon as the stop is reached.
        case QAccessible::Description:
        case QAccessible::Value: {
            CropSession* s = session();
            return s ? s->cropStopDescription(stop()->handle()) : QString();
        }
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.focusable = true;
        s.focused = stop()->hasFocus();
        return s;
    }

    QStringList actionNames() const override {
        return {increaseAction(), decreaseAction(), setFocusAction()};
    }

    void doAction(const QString& name) override {
        if (name == increaseAction()) {
            step(true);
        } else if (name == decreaseAction()) {
            step(false);
        } else if (name == setFocusAction()) {
            stop()->setFocus(Qt::OtherFocusReason);
        }
    }

    // The numbers behind the slider: the box's side that the handle moves (its
    // width for corners and side edges, its height for the top and bottom).
    QVariant currentValue() const override {
        CropSession* s = session();
        if (!s) return {};
        return movesHeight() ? s->rect().height() : s->rect().width();
    }
    void setCurrentValue(const QVariant& value) override {
        const QVariant current = currentValue();
        if (!current.isValid()) return;
        const double wanted = value.toDouble();
        if (wanted > current.toDouble()) step(true);
        if (wanted < current.toDouble()) step(false);
    }
    QVariant maximumValue() const override {
        CropSession* s = session();
        if (!s) return {};
        return movesHeight() ? s->shownSize().height() : s->shownSize().width();
    }
    QVariant minimumValue() const override { return kCropKeyboardMinimum; }
    QVariant minimumStepSize() const override { return kCropKeyStep; }

private:
    CropHandleStop* stop() const { return static_cast<CropHandleStop*>(object()); }
    CropSession* session() const {
        CropHandleStopsView* owner = stop()->owner();
        return owner ? owner->session() : nullptr;
    }
    bool movesHeight() const {
        const CropHandle h = stop()->handle();
        return h == CropHandle::top || h == CropHandle::bottom;
    }
    void step(bool outward) {
        CropHandleStopsView* owner = stop()->owner();
        if (!owner || !owner->session()) return;
        owner->announce(stepCropStop(*owner->session(), stop()->handle(), outward));
    }
};

QAccessibleInterface* cropAccessibleFactory(const QString&, QObject* object) {
    if (auto* stop = qobject_cast<CropHandleStop*>(object)) return new CropHandleStopAccessible(stop);
    return nullptr;
}

}  // namespace

void installEditAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(cropAccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

}  // namespace glimra
