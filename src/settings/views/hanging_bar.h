#pragma once
// The frame of the bars that hang from the top of a viewer window (the update
// bar, the default-app offer bar): one row on the hanging dark chrome, padded
// 16 pt at the sides and 10 pt above and below, 8 pt between its parts, the
// focus rings of its controls, and its default button.
//
// The viewer window places the bar in its top slot and presses the default
// button for a Return that the key routing passed on and nothing else in the
// window took. A control with the keyboard is pressed by its own Return.

#include <QList>

#include "ui/shared/hanging_bar_glass.h"

class QHBoxLayout;

namespace glimra {

class BarControl;

class HangingBar : public HangingBarGlass {
    Q_OBJECT
public:
    static constexpr int kSpacing = 8;
    static constexpr int kHorizontalPadding = 16;
    static constexpr int kVerticalPadding = 10;
    // The least room between the text and the buttons, besides the spacing.
    static constexpr int kMinimumGap = 8;

    // The button Return presses.
    virtual BarControl* defaultButton() const = 0;
    // Presses the default button; false when it is not there or disabled.
    bool activateDefault();
    // Whether the focus ring is drawn around the control now.
    virtual bool showsRing(const BarControl* control) const;

protected:
    explicit HangingBar(Appearance* appearance, QWidget* parent = nullptr);

    QHBoxLayout* row() const { return m_row; }
    // Adds the flexible room between the text and the buttons.
    void addGap();
    // Adds a control to the row (or to a layout within it); its focus changes
    // repaint the rings.
    void addControl(BarControl* control, QHBoxLayout* layout = nullptr);
    const QList<BarControl*>& controls() const { return m_controls; }

    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QHBoxLayout* m_row;
    QList<BarControl*> m_controls;
};

}  // namespace glimra
