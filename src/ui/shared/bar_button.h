#pragma once
// A button of a floating bar: its label is a BarIcon or an OverlayArrowIcon,
// it shows the pressed and disabled looks of a plain button, and it carries the
// bar button chrome: the focus ring and the selected trait while the window's
// keyboard-focused tool is this button. That focus is the model's (Tab walks
// the tools), not Qt's, so the button itself never takes keyboard focus.

#include <QAbstractButton>

namespace glimra {

class Appearance;
class BarButtonChrome;

class BarButton : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(bool focused READ isFocused WRITE setFocused NOTIFY focusedChanged)
public:
    // Takes the label over; a circular label (OverlayArrowIcon) is also the hit area.
    explicit BarButton(QWidget* label, QWidget* parent = nullptr);

    QWidget* label() const { return m_label; }
    BarButtonChrome& chrome() const { return *m_chrome; }

    bool isFocused() const;
    void setFocused(bool focused);

    // Label and focus ring follow this appearance.
    void setAppearance(Appearance* appearance);

    QSize sizeHint() const override;

signals:
    void focusedChanged(bool focused);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* m_label;
    BarButtonChrome* m_chrome;
};

}  // namespace glimra
