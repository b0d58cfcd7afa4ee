#pragma once
// A crop in progress: the crop rectangle in pixels of the photo as shown (after
// the window's turns and mirror; origin top-left, y downwards), the chosen
// aspect preset and orientation, and the handle that the keyboard works on. The
// window's model creates it when cropping begins and drops it when the crop is
// cancelled or saved; the crop canvas, bar and handle stops observe and change
// it. It knows neither the model nor any view. Main thread only.

#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

#include "edit/crop_aspect.h"
#include "edit/crop_handle.h"

namespace glimra {

class CropSession : public QObject {
    Q_OBJECT
public:
    // shownSize: the photo's size in pixels as shown. The crop starts as the
    // whole photo, aspect original, landscape when width >= height, the top-left
    // handle active.
    explicit CropSession(QSizeF shownSize, QObject* parent = nullptr);

    // The bounds of every crop rectangle: (0, 0, width, height).
    QSizeF shownSize() const { return m_shownSize; }
    QRectF bounds() const { return QRectF(QPointF(0, 0), m_shownSize); }

    QRectF rect() const { return m_rect; }
    // The canvas's mouse drags write the rectangle here.
    void setRect(const QRectF& rect);

    CropAspect aspect() const { return m_aspect; }
    bool landscape() const { return m_landscape; }
    CropHandle activeHandle() const { return m_activeHandle; }
    bool keyboardFocusVisible() const { return m_keyboardFocusVisible; }
    void setKeyboardFocusVisible(bool visible);
    // Only grows; each increment asks the handle stops to take the keyboard focus
    // quietly (no focus ring). They answer every value once, the starting 0 too.
    int focusRequests() const { return m_focusRequests; }
    void requestFocus();

    // Width / height of the chosen preset in the chosen orientation; none for
    // freeform or a photo without area.
    std::optional<double> currentRatio() const;

    // A new preset: the largest centred rectangle of its ratio in whole pixels.
    // Original also resets the orientation to the photo's own; freeform keeps the
    // rectangle.
    void setAspect(CropAspect aspect);
    // The other orientation of the preset, keeping the area (a free box swaps its
    // sides). Nothing at all for square.
    void toggleOrientation();

    // The crop as fractions of the shown photo: what the editor takes.
    QRectF normalizedRect() const;

    // Moves the active handle by (dx, dy) pixels, keeping the preset's ratio and
    // at least 20 pixels a side.
    void nudgeCropEdge(double dx, double dy);

    // A handle stop took the keyboard focus: it becomes the active handle; the
    // focus ring shows unless this is the quiet focus (showRing never hides it).
    void focusHandle(CropHandle handle, bool showRing);
    int activeStopIndex() const { return stopIndex(m_activeHandle); }

    // "4000 × 3000" under the crop box.
    QString cropSizeLabel() const;
    // "Crop 4000 by 3000, top-left corner, handle 1 of 8": the value of every
    // handle stop and what a keyboard step announces.
    QString cropStopDescription(CropHandle handle) const;

signals:
    void rectChanged();
    void aspectChanged();
    void landscapeChanged();
    void activeHandleChanged();
    void keyboardFocusVisibleChanged();
    void focusRequestsChanged();

private:
    void setLandscape(bool landscape);
    void setActiveHandle(CropHandle handle);

    QSizeF m_shownSize;
    QRectF m_rect;
    CropAspect m_aspect = CropAspect::original;
    bool m_landscape = true;
    CropHandle m_activeHandle = CropHandle::topLeft;
    bool m_keyboardFocusVisible = false;
    int m_focusRequests = 0;
};

// "4000 by 3000": the rectangle's size in whole pixels, halves away from zero.
QString spokenCropSize(const QRectF& rect);

}  // namespace glimra
