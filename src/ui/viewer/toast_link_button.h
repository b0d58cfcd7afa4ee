#pragma once
// A link in a toast (Undo, "Show in Folder"): white underlined text, dimmed
// while pressed; the whole label is the hit area. A link with keyboard focus
// draws a ring around its label.

#include "ui/shared/focus_ring.h"

#include <QAbstractButton>

namespace glimra {

class ToastLinkButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr qreal kPressedOpacity = 0.7;
    static constexpr int kFocusMargin = 3;

    explicit ToastLinkButton(const QString& title, QWidget* parent = nullptr);

    // Painting opacity given by the toast while it fades.
    void setOpacity(qreal opacity);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    qreal m_opacity = 1;
};

}  // namespace glimra
