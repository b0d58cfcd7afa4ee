#pragma once
// The focus ring of a circular bar button: while focused, two rings around it
// (the accent colour 2 px wide, 2 px out; the label colour 1 px wide, 4 px out),
// and the selected accessibility trait. The rings reach beyond the button, and
// bars are tight around their buttons, so they are drawn on a mouse-transparent
// layer of the window rather than inside the button or its bar.

#include "ui/shared/appearance_follower.h"
#include "ui/shared/focus_ring.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

class QAbstractButton;

namespace glimra {

class Appearance;

class BarButtonChrome : public QObject {
    Q_OBJECT
public:
    static constexpr qreal kInnerRingOutset = 2;
    static constexpr qreal kOuterRingOutset = 4;

    explicit BarButtonChrome(QAbstractButton* button);
    ~BarButtonChrome() override;

    bool isFocused() const { return m_focused; }
    // Shows or hides the rings and sets the selected trait; reports the change
    // to assistive technology.
    void setFocused(bool focused);

    void setAppearance(Appearance* appearance);

    // The layer the rings are painted on while focused (none otherwise).
    QWidget* ringLayer() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Rings;

    void follow();
    void place();

    QAbstractButton* m_button;
    QPointer<Rings> m_rings;
    QList<QPointer<QWidget>> m_watched;
    Appearance* m_appearance = nullptr;
    bool m_focused = false;
};

}  // namespace glimra
