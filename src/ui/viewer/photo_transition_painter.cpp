#include "ui/viewer/photo_transition_painter.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "ui/viewer/flip_warp.h"

namespace glimra {

namespace {

// Depth of the eye in the flip, relative to the picture's longer side: the
// vanishing point sits at that side divided by this.
constexpr double kFlipPerspective = 0.6;
// Past this turn a flipping picture shows its back, which is never drawn.
constexpr double kFlipHiddenDegrees = 90;
constexpr double kDegreesPerHalfTurn = 180;
// Below this, two sizes in device pixels count as the same.
constexpr double kSizeTolerance = 0.5;

double lerp(double from, double to, double share) { return from + (to - from) * share; }

double snapped(double value, double devicePixelRatio) {
    return std::round(value * devicePixelRatio) / devicePixelRatio;
}

// How far the eye is from a flipping picture.
double flipDepth(const QRectF& frame) { return std::max(frame.width(), frame.height()) / kFlipPerspective; }

// The turn about the vertical axis through the frame's centre, seen in
// perspective: a column at x from the centre goes to x·cos·d / (d − x·sin)
// with its height scaled by d / (d − x·sin).
QTransform flipTransform(double degrees, const QRectF& frame) {
    const double radians = degrees * std::numbers::pi / kDegreesPerHalfTurn;
    const double depth = flipDepth(frame);
    const QTransform turn(std::cos(radians), 0, -std::sin(radians) / depth, 0, 1, 0, 0, 0, 1);
    const QPointF centre = frame.center();
    return QTransform::fromTranslate(-centre.x(), -centre.y()) * turn *
           QTransform::fromTranslate(centre.x(), centre.y());
}

bool isPlainMove(const QTransform& transform) { return transform.type() <= QTransform::TxTranslate; }

// A flip alone, on a painter that only scales to device pixels, goes through
// the warp; anything else is left to QPainter.
bool paintFlip(QPainter& painter, const TransitionLayer& layer, const LayerPose& pose, QImage* scratch) {
    const QTransform device = painter.deviceTransform();
    const QImage::Format format = layer.image.format();
    if (device.type() > QTransform::TxScale || device.m11() != device.m22() || pose.clip ||
        (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied) ||
        pose.transform != flipTransform(pose.flipDegrees, layer.frame))
        return false;
    QImage local;
    const FlipWarp warp = warpFlip(layer.image, device.mapRect(layer.frame), pose.flipDegrees,
                                   flipDepth(layer.frame) * device.m11(), scratch ? *scratch : local);
    if (warp.image.isNull()) return true;  // edge-on
    painter.save();
    painter.setOpacity(painter.opacity() * pose.opacity);
    // Device pixels straight: the warp has resampled already.
    painter.setWorldTransform(device.inverted() * painter.worldTransform());
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QPointF(warp.topLeft), warp.image);
    painter.restore();
    return true;
}

}  // namespace

TransitionLayer transitionLayer(const QImage& bitmap, const QRectF& frame, double devicePixelRatio) {
    if (bitmap.isNull() || frame.isEmpty()) return {};
    const QSize device(int(std::lround(frame.width() * devicePixelRatio)),
                       int(std::lround(frame.height() * devicePixelRatio)));
    QImage image = bitmap.size() == device
                       ? bitmap
                       : bitmap.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The formats the raster engine blends fastest.
    const QImage::Format fast = image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    if (image.format() != fast) image.convertTo(fast);
    image.setDevicePixelRatio(devicePixelRatio);
    return {image, frame};
}

LayerPose layerPose(const TransitionEffect& effect, double share, const QRectF& frame, Qt::LayoutDirection direction,
                    double devicePixelRatio) {
    share = std::clamp(share, 0.0, 1.0);
    LayerPose pose;
    pose.opacity = std::clamp(lerp(effect.opacity, 1, share), 0.0, 1.0);

    const double flip = lerp(effect.flipDegrees, 0, share);
    if (std::abs(flip) > kFlipHiddenDegrees) pose.opacity = 0;
    const double scale = lerp(effect.scale, 1, share);
    const double trailing = direction == Qt::RightToLeft ? -1 : 1;
    double shift = lerp(effect.edgeShift, 0, share) * frame.width() * trailing + lerp(effect.pointShift, 0, share);

    QTransform transform;
    if (flip != 0) transform = flipTransform(flip, frame);
    pose.flipDegrees = flip;
    if (scale != 1) {
        const QPointF centre = frame.center();
        transform *= QTransform::fromTranslate(-centre.x(), -centre.y()) * QTransform::fromScale(scale, scale) *
                     QTransform::fromTranslate(centre.x(), centre.y());
    }
    // A plain move lands on whole device pixels: sharp, and copied rather than resampled.
    if (isPlainMove(transform)) shift = snapped(shift, devicePixelRatio);
    if (shift != 0) transform *= QTransform::fromTranslate(shift, 0);
    pose.transform = transform;

    const double shown = std::clamp(lerp(effect.wipeShown, 1, share), 0.0, 1.0);
    if (shown < 1) {
        const double width = snapped(frame.width() * shown, devicePixelRatio);
        const bool fromLeft = effect.wipeFromLeading == (direction == Qt::LeftToRight);
        pose.clip = QRectF(fromLeft ? frame.left() : frame.right() - width, frame.top(), width, frame.height());
    }
    return pose;
}

TransitionPoses transitionPoses(const PhotoTransition& transition, double progress, const QRectF& outgoingFrame,
                                const QRectF& incomingFrame, Qt::LayoutDirection direction, double devicePixelRatio) {
    return {layerPose(transition.removal, 1 - progress, outgoingFrame, direction, devicePixelRatio),
            layerPose(transition.insertion, progress, incomingFrame, direction, devicePixelRatio)};
}

void paintLayer(QPainter& painter, const TransitionLayer& layer, const LayerPose& pose, QImage* scratch) {
    if (!pose.visible() || layer.isNull()) return;
    if (pose.clip && pose.clip->isEmpty()) return;
    if (pose.flipDegrees != 0 && paintFlip(painter, layer, pose, scratch)) return;
    // Measured on the painter: a layer may be the photo's own bitmap, whose
    // pixel ratio says nothing of the screen's.
    const QSizeF device = painter.deviceTransform().mapRect(layer.frame).size();
    painter.save();
    painter.setOpacity(painter.opacity() * pose.opacity);
    painter.setTransform(pose.transform, true);
    if (pose.clip) painter.setClipRect(*pose.clip, Qt::IntersectClip);
    const bool resampled = !isPlainMove(pose.transform) ||
                           std::abs(device.width() - layer.image.width()) > kSizeTolerance ||
                           std::abs(device.height() - layer.image.height()) > kSizeTolerance;
    painter.setRenderHint(QPainter::SmoothPixmapTransform, resampled);
    painter.drawImage(layer.frame, layer.image);
    painter.restore();
}

void paintTransition(QPainter& painter, const TransitionLayer& outgoing, const TransitionLayer& incoming,
                     const PhotoTransition& transition, double progress, Qt::LayoutDirection direction,
                     QImage* scratch) {
    const double devicePixelRatio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const TransitionPoses poses =
        transitionPoses(transition, progress, outgoing.frame, incoming.frame, direction, devicePixelRatio);
    paintLayer(painter, outgoing, poses.outgoing, scratch);
    paintLayer(painter, incoming, poses.incoming, scratch);
}

}  // namespace glimra
