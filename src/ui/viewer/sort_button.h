#pragma once
// The sort button at the start of the status row: the "arrow.up.arrow.down"
// symbol on a faint rounded plate that darkens under the pointer, enabled while
// the model can sort. A click pops the sort menu up from the button's top-left
// corner; the button is also the place the menu opens from when its keyboard
// stop is activated, so it registers itself with the model while on screen.
// Keyboard focus is the model's (the statusSort stop): the button never takes
// Qt's focus and draws its ring while that stop is focused.

#include <QAbstractButton>
#include <QPointer>

#include "ui/shared/appearance_follower.h"
#include "ui/shared/focus_ring.h"

namespace glimra {

class ViewerModel;

class SortButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kWidth = 24;
    static constexpr int kHeight = 22;
    static constexpr double kCornerRadius = 8;
    static constexpr double kPlateOpacity = 0.07;
    static constexpr double kHoveredPlateOpacity = 0.14;
    static constexpr double kSymbolPointSize = 12;
    // The focus ring: two strokes of a rounded rectangle inside the button.
    static constexpr double kRingRadius = 6;
    static constexpr double kInnerRingInset = 1;
    static constexpr double kOuterRingInset = 3;
    static constexpr double kDisabledOpacity = 0.3;

    SortButton(ViewerModel* model, Appearance* appearance, QWidget* parent = nullptr);
    ~SortButton() override;

    bool hovered() const { return m_hovered; }
    // The model's keyboard focus is on the sort stop.
    bool isFocusedStop() const { return m_focusedStop; }
    void setFocusedStop(bool focused);
    // The plate's opacity now: darker while hovered and sorting is possible.
    double plateOpacity() const;
    // Reads the model: enabled state and the spoken value.
    void refresh();

    QSize sizeHint() const override { return {kWidth, kHeight}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    ViewerModel* m_model;
    AppearanceFollower m_appearance;
    bool m_hovered = false;
    bool m_focusedStop = false;
    // The model the menu opener was given to, while it lives.
    QPointer<ViewerModel> m_opensFor;
};

}  // namespace glimra
