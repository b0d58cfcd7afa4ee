/*
 * Keeps the state of one crop and signals its changes. Presets, orientation changes and keyboard
 * steps have their new rectangle worked out by the crop geometry functions and, like mouse drags,
 * store it through setRect. The photo's size is fixed at construction, so the bounds never change.
 * The rectangle may hold fractions; whole pixels are made only for the texts.
 */
#include "edit/crop_session.h"

#include <cmath>

#include "edit/crop_geometry.h"

namespace glimra {

namespace {

// std::round rounds halves away from zero, as every crop text does.
qint64 wholePixels(double value) { return qint64(std::round(value)); }

}  // namespace

CropSession::CropSession(QSizeF shownSize, QObject* parent)
    : QObject(parent),
      m_shownSize(shownSize),
      m_rect(QPointF(0, 0), shownSize),
      m_landscape(shownSize.width() >= shownSize.height()) {}

void CropSession::setRect(const QRectF& rect) {
    // QRectF compares approximately, so a negligible difference keeps the old rectangle and sends
    // no signal.
    if (m_rect == rect) return;
    m_rect = rect;
    emit rectChanged();
}

void CropSession::setKeyboardFocusVisible(bool visible) {
    if (m_keyboardFocusVisible == visible) return;
    m_keyboardFocusVisible = visible;
    emit keyboardFocusVisibleChanged();
}

void CropSession::requestFocus() {
    ++m_focusRequests;
    emit focusRequestsChanged();
}

std::optional<double> CropSession::currentRatio() const {
    // Guards the division below; written as a negated test, it also turns away a NaN side.
    if (!(m_shownSize.width() > 0 && m_shownSize.height() > 0)) return std::nullopt;
    return aspectRatio(m_aspect, m_landscape, m_shownSize.width() / m_shownSize.height());
}

// The rectangle is fitted again even when the preset is the one already chosen, so picking it
// twice discards a moved or resized box. aspectChanged goes out before the new rectangle is set,
// so its listeners still read the old one.
void CropSession::setAspect(CropAspect aspect) {
    if (m_aspect != aspect) {
        m_aspect = aspect;
        emit aspectChanged();
    }
    // Must come before currentRatio, which reads m_landscape.
    if (aspect == CropAspect::original) setLandscape(m_shownSize.width() >= m_shownSize.height());
    if (const auto ratio = currentRatio()) setRect(wholePixelAspectRect(*ratio, bounds()));
}

void CropSession::toggleOrientation() {
    if (m_aspect == CropAspect::square) return;
    std::optional<double> ratio;
    if (m_shownSize.width() > 0 && m_shownSize.height() > 0) {
        // currentRatio would still answer for the present orientation, so the ratio is asked for
        // here with the flag inverted.
        ratio = aspectRatio(m_aspect, !m_landscape, m_shownSize.width() / m_shownSize.height());
    }
    setRect(ratio ? aspectRectKeepingArea(m_rect, *ratio, bounds()) : swapCropRectSides(m_rect, bounds()));
    // Flipped last, so a listener to rectChanged still sees the old orientation.
    setLandscape(!m_landscape);
}

// In a 4000 by 3000 photo the box (1000, 750, 2000, 1500) becomes (0.25, 0.25, 0.5, 0.5).
QRectF CropSession::normalizedRect() const {
    const double w = m_shownSize.width();
    const double h = m_shownSize.height();
    // A photo without area has nothing to crop: the whole of it.
    if (!(w > 0 && h > 0)) return QRectF(0, 0, 1, 1);
    return {m_rect.x() / w, m_rect.y() / h, m_rect.width() / w, m_rect.height() / h};
}

// Works on whichever handle is active, so a caller that means a certain handle calls focusHandle
// first.
void CropSession::nudgeCropEdge(double dx, double dy) {
    setRect(resizeCropRect(m_activeHandle, currentRatio(), m_rect, QPointF(dx, dy), bounds(), kCropKeyboardMinimum));
}

void CropSession::focusHandle(CropHandle handle, bool showRing) {
    setActiveHandle(handle);
    if (showRing) setKeyboardFocusVisible(true);
}

QString CropSession::cropSizeLabel() const {
    return QStringLiteral("%1 × %2").arg(wholePixels(m_rect.width())).arg(wholePixels(m_rect.height()));
}

QString CropSession::cropStopDescription(CropHandle handle) const {
    return QStringLiteral("Crop %1, %2, handle %3 of %4")
        .arg(spokenCropSize(m_rect), spokenName(handle))
        .arg(handleNumber(handle))
        .arg(kCropStopCount);
}

void CropSession::setLandscape(bool landscape) {
    if (m_landscape == landscape) return;
    m_landscape = landscape;
    emit landscapeChanged();
}

void CropSession::setActiveHandle(CropHandle handle) {
    if (m_activeHandle == handle) return;
    m_activeHandle = handle;
    emit activeHandleChanged();
}

QString spokenCropSize(const QRectF& rect) {
    return QStringLiteral("%1 by %2").arg(wholePixels(rect.width())).arg(wholePixels(rect.height()));
}

}  // namespace glimra
