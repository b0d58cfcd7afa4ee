#pragma once
// A picture turned about its vertical centre line, seen in perspective,
// resampled bilinearly into device pixels. The flip transition draws through
// this rather than QPainter's perspective path, which resamples pixel by
// pixel through a generic fetch and costs several times as much per frame.
// Every column of the turned picture is one column of the source scaled
// upright, so the work goes column by column with one scale each.

#include <QImage>
#include <QPoint>
#include <QRectF>

namespace glimra {

struct FlipWarp {
    // Premultiplied, transparent around the turned picture; empty when it is
    // edge-on or shows its back.
    QImage image;
    // Where the image's top-left pixel goes, in device pixels.
    QPoint topLeft;
};

// The source (RGB32 or premultiplied ARGB32) filling `frame` at rest, turned
// by `degrees` with the eye `depth` away from the picture (all in device
// pixels). The result may share memory with `scratch`, which grows as needed
// and can be kept for the next frame. The eye must be farther than half the
// picture's width.
FlipWarp warpFlip(const QImage& source, const QRectF& frame, double degrees, double depth, QImage& scratch);

}  // namespace glimra
