#pragma once
// The overlay laid over the photo while a crop is in progress: everything
// outside the crop box dimmed, the rule-of-thirds grid, the box's border, the
// eight handle marks, the keyboard focus ring and the crop's pixel size under
// the box. Mouse drags move or resize the box. It draws in view points from the
// photo's pixels through the rectangle the photo occupies, so it stays right at
// any window size; the viewer hands that rectangle in on every layout. A crop
// begun during markup shows the marks its save will carry, under the dimming.
//
// Screen readers and the keyboard reach the crop through the handle stops laid
// over this canvas, so the canvas itself is hidden from them.

#include <QPointer>
#include <QRectF>
#include <QWidget>

#include "edit/crop_drag.h"
#include "edit/crop_session.h"
#include "edit/markup_session.h"
#include "ui/shared/appearance_follower.h"
#include "ui/shared/focus_ring.h"

namespace glimra {


class CropCanvas : public QWidget {
    Q_OBJECT
public:
    static constexpr double kDarkDimOpacity = 0.7;
    static constexpr double kLightDimOpacity = 0.65;
    static constexpr double kGridLineWidth = 0.5;
    static constexpr double kBorderWidth = 2;
    static constexpr double kCornerMarkSide = 12;
    static constexpr double kEdgeMarkLength = 20;
    static constexpr double kEdgeMarkThickness = 6;
    static constexpr double kMarkRadius = 2;
    static constexpr double kFocusRingSide = 18;
    static constexpr double kFocusRingRadius = 3;
    static constexpr double kSizeLabelGap = 18;  // from the box's bottom edge to the label's centre
    static constexpr int kSizeLabelFontSize = 12;
    static constexpr int kSizeLabelHorizontalPadding = 10;
    static constexpr int kSizeLabelVerticalPadding = 3;

    explicit CropCanvas(CropSession* session, QWidget* parent = nullptr);

    CropSession* session() const { return m_session; }
    void setSession(CropSession* session);
    // The markup whose marks lie on the photo while it is cropped; none
    // outside markup.
    MarkupSession* markup() const { return m_markup; }
    void setMarkup(MarkupSession* markup);
    // Where the shown photo lies in this widget, in points.
    QRectF imageRect() const { return m_imageRect; }
    void setImageRect(const QRectF& imageRect);
    void setAppearance(Appearance* appearance) { m_appearance.setAppearance(appearance); }

    // The crop box as drawn.
    QRectF boxInView() const;
    // The colour laid over the photo outside the box.
    QColor dimColour() const;
    // The eight handle marks in drawing order: the corners, then top, bottom,
    // left and right.
    QList<QRectF> handleMarks() const;
    // Where the size label is drawn.
    QRectF sizeLabelRect() const;
    static QFont sizeLabelFont();
    bool isDragging() const { return m_drag.isActive(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void updatePointer(QPointF position);

    QPointer<CropSession> m_session;
    QPointer<MarkupSession> m_markup;
    QMetaObject::Connection m_marksChanged;
    QRectF m_imageRect;
    CropDrag m_drag;
    QPointF m_dragStart;
    bool m_pressed = false;
    QList<QMetaObject::Connection> m_connections;
    AppearanceFollower m_appearance{this};
};

}  // namespace glimra
