#pragma once
// The framed "Drop to open" over a window that shows something, while a drag
// of files hovers it: the content tinted with the accent colour inside a dashed
// frame, and the label on a glass capsule in the middle. It fades in and out
// (at once under Reduce Motion) and never takes the pointer or the drag.

#include <QWidget>

#include "platform/appearance.h"
#include "ui/shared/appearance_follower.h"

class QLabel;
class QVariantAnimation;

namespace glimra {

class GlassSurface;

class DropOverlay : public QWidget {
    Q_OBJECT
public:
    static constexpr double kInset = 9;
    static constexpr double kFillOpacity = 0.08;
    static constexpr double kLineWidth = 2;
    static constexpr double kDash = 8;
    static constexpr double kGap = 6;
    static constexpr double kCornerRadius = 4;
    static constexpr double kMiterLimit = 10;
    static constexpr int kLabelPaddingX = 20;
    static constexpr int kLabelPaddingY = 10;
    static constexpr int kLabelFontSize = 13;
    static constexpr double kFadeSeconds = 0.15;

    DropOverlay(Appearance* appearance, QWidget* parent);

    bool isTargeted() const { return m_targeted; }
    void setTargeted(bool targeted);
    // How much of the overlay shows now (0 gone, 1 fully there).
    double presence() const { return m_presence; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setPresence(double presence);
    void placeLabel();

    AppearanceFollower m_appearance{this};
    bool m_targeted = false;
    double m_presence = 0;
    QVariantAnimation* m_fade;
    GlassSurface* m_capsule;
    QLabel* m_label;
};

}  // namespace glimra
