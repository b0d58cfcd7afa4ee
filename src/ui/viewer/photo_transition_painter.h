#pragma once
// Draws a moment of a photo transition from two renditions near the size they
// are shown (made at that size, or a bitmap at most twice it): no frame samples
// a full-size decode, so a 24 MP photo costs what a screenful does. The poses are plain values so tests can
// say where each picture is, how opaque and how clipped.

#include <QImage>
#include <QRectF>
#include <QTransform>

#include <optional>

#include "ui/viewer/photo_transition.h"

class QPainter;

namespace glimra {

// One picture of a transition: its rendition and the rectangle it fills on the
// canvas at rest. A rendition of that rectangle's size in device pixels is
// copied pixel for pixel, any other is resampled.
struct TransitionLayer {
    QImage image;
    QRectF frame;

    bool isNull() const { return image.isNull() || frame.isEmpty(); }
};

// Makes a layer from a bitmap: scaled once to the frame's size in device
// pixels (nothing to do when it is that size already).
TransitionLayer transitionLayer(const QImage& bitmap, const QRectF& frame, double devicePixelRatio);

// How one picture is drawn at a moment.
struct LayerPose {
    // 0: not drawn.
    double opacity = 1;
    // Takes the picture's resting canvas coordinates to where it is drawn.
    QTransform transform;
    // The part of the picture shown, in its resting coordinates.
    std::optional<QRectF> clip;
    // The turn included in the transform, which is drawn by a warp of our own.
    double flipDegrees = 0;

    bool visible() const { return opacity > 0; }
};

// The pose of a picture whose rest is `frame`, `share` of the way from its
// effect (0) to rest (1). Plain moves land on whole device pixels.
LayerPose layerPose(const TransitionEffect& effect, double share, const QRectF& frame, Qt::LayoutDirection direction,
                    double devicePixelRatio);

struct TransitionPoses {
    LayerPose outgoing;
    LayerPose incoming;
};

// Both poses at an eased progress (0: the old photo alone, 1: the new one).
TransitionPoses transitionPoses(const PhotoTransition& transition, double progress, const QRectF& outgoingFrame,
                                const QRectF& incomingFrame, Qt::LayoutDirection direction, double devicePixelRatio);

// `scratch` (optional) keeps the flip's working picture from frame to frame.
void paintLayer(QPainter& painter, const TransitionLayer& layer, const LayerPose& pose, QImage* scratch = nullptr);

// The outgoing picture, then the incoming one over it.
void paintTransition(QPainter& painter, const TransitionLayer& outgoing, const TransitionLayer& incoming,
                     const PhotoTransition& transition, double progress, Qt::LayoutDirection direction,
                     QImage* scratch = nullptr);

}  // namespace glimra
