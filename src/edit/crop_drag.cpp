/*
 * Turns the pointer movement of one drag into crop box changes: the first call fixes the handle
 * and the start box, and later calls resize from those.
 */
#include "edit/crop_drag.h"

#include "edit/crop_geometry.h"
#include "edit/crop_session.h"

namespace glimra {

void CropDrag::changed(CropSession& session, QPointF startInView, QPointF translationInView, const QRectF& imageRect) {
    if (!m_began) {
        m_began = true;
        session.setKeyboardFocusVisible(false);
        session.requestFocus();
        m_startRect = session.rect();
        m_handle = hitTestCropHandle(startInView, cropRectInView(m_startRect, session.shownSize(), imageRect));
    }
    // m_began stays true without a handle, so a drag that missed is not tested again midway.
    if (!m_handle) return;
    const double k = cropPixelsPerPoint(session.shownSize(), imageRect);
    // Translation and minimum are both converted from view points to pixels: at k = 2, a 10 point
    // movement becomes 20 pixels.
    session.setRect(resizeCropRect(*m_handle, session.currentRatio(), m_startRect, translationInView * k,
                                   session.bounds(), kCropDragMinimumPoints * k));
}

void CropDrag::ended() {
    m_began = false;
    m_handle.reset();
}

}  // namespace glimra
