#pragma once
// One mouse drag on the crop canvas: the canvas forwards the drag's start point
// and translation (view points) and the rectangle the photo occupies; the drag
// picks the handle under the start point and resizes or moves the box, measured
// from where it began so the box follows the pointer without drift.

#include <QPointF>
#include <QRectF>

#include <optional>

#include "edit/crop_handle.h"

namespace glimra {

class CropSession;

class CropDrag {
public:
    // Every change of the drag. The first one hides the focus ring, asks the
    // handle stops to take the focus quietly and picks the handle; a drag that
    // began away from the box and its handles does nothing, even over the box.
    void changed(CropSession& session, QPointF startInView, QPointF translationInView, const QRectF& imageRect);
    void ended();

    bool isActive() const { return m_began; }
    // The handle this drag works on; none before a drag or away from the box.
    std::optional<CropHandle> handle() const { return m_handle; }

private:
    bool m_began = false;
    std::optional<CropHandle> m_handle;
    QRectF m_startRect;
};

}  // namespace glimra
