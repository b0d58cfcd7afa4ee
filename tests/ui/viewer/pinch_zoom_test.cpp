/*
 * Sends made-up touchpad gestures to a widget that is never shown and checks what PinchZoom
 * reports through its callbacks: the scale since the pinch began, the point it is held about, and
 * one end per pinch.
 */
#include "ui/viewer/pinch_zoom.h"

#include <QCoreApplication>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace glimra {
namespace {

// A touchpad gesture event as the platform sends it.
void send(QWidget& widget, Qt::NativeGestureType type, double value, QPointF at) {
    QNativeGestureEvent event(type, QPointingDevice::primaryPointingDevice(), 2, at, widget.mapToGlobal(at),
                              widget.mapToGlobal(at), value, QPointF());
    // sendEvent delivers before it returns, so the event can live on the stack and the results can
    // be read straight away.
    QCoreApplication::sendEvent(&widget, &event);
}

TEST(PinchZoom, TouchpadZoomReportsTheRunningMagnificationFromItsStart) {
    QWidget widget;
    widget.resize(400, 300);
    std::vector<std::pair<double, QPointF>> changes;
    int ends = 0;
    new PinchZoom(&widget, {[] { return QPointF(1, 1); },
                            [&](double scale, QPointF point) { changes.emplace_back(scale, point); },
                            [&] { ++ends; }});

    const QPointF start(120, 80);
    send(widget, Qt::BeginNativeGesture, 0, start);
    send(widget, Qt::ZoomNativeGesture, 0.1, start);
    send(widget, Qt::ZoomNativeGesture, 0.005, QPointF(200, 200));  // too small a step to pass on
    send(widget, Qt::ZoomNativeGesture, 0.1, QPointF(200, 200));
    send(widget, Qt::EndNativeGesture, 0, QPointF(200, 200));

    ASSERT_EQ(changes.size(), 2u);
    EXPECT_DOUBLE_EQ(changes[0].first, 1.1);
    // The skipped 0.005 step still counts in the next report: 1.1 * 1.005 * 1.1 = 1.21605, not
    // 1.21.
    EXPECT_NEAR(changes[1].first, 1.1 * 1.005 * 1.1, 1e-12);
    EXPECT_EQ(changes[0].second, start);
    EXPECT_EQ(changes[1].second, start);
    EXPECT_EQ(ends, 1);

    // Each pinch starts again from 1.
    send(widget, Qt::BeginNativeGesture, 0, start);
    // 1 - 0.5 gives 0.5; a scale carried over from the first pinch would give about 0.608.
    send(widget, Qt::ZoomNativeGesture, -0.5, start);
    send(widget, Qt::EndNativeGesture, 0, start);
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_DOUBLE_EQ(changes[2].first, 0.5);
    EXPECT_EQ(ends, 2);
}

}  // namespace
}  // namespace glimra
