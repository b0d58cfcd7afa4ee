// The animated image view over a GIF on the manual clock: the frame fitted and
// centred with the canvas around it, the next frame when its delay is up, the
// frame kept while paused, and nothing once the view goes.

#include "ui/shared/animated_image_view.h"

#include <QTest>

#include <gtest/gtest.h>

#include "screenshot.h"
#include "support/gif_writer.h"
#include "support/manual_clock.h"
#include "support/temp_dir.h"

namespace glimra {
namespace {

const QColor kGround(30, 28, 33);

TEST(AnimatedImageView, ShowsEachFrameFittedAndHoldsItWhilePaused) {
    test::TempDir dir;
    const QString path = dir.write(QStringLiteral("walk.gif"),
                                   test::makeGif({160, 90}, {QColor(230, 80, 40), QColor(40, 160, 90), Qt::blue, Qt::white},
                                                 {{50, 0}, {50, 1}, {50, 2}}));
    test::ManualClock clock;
    AnimationPlayback::Services services;
    services.clock = &clock;
    services.open = [](const QString& file) { return AnimationDecoder::open(file); };

    QWidget window;
    window.resize(320, 240);
    QPalette ground = window.palette();
    ground.setColor(QPalette::Window, kGround);
    window.setPalette(ground);
    window.setAutoFillBackground(true);
    auto* view = new AnimatedImageView(&window, services);
    view->setGeometry(window.rect());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    view->updateAnimation(path, true);
    EXPECT_EQ(view->frameRect(), QRectF(0, 30, 320, 180));
    // Decoded no larger than the file, and no larger than shown.
    EXPECT_EQ(view->playback().frame().size(), QSize(160, 90));
    QImage first = window.grab().toImage();
    EXPECT_EQ(first.pixelColor(160, 120), QColor(230, 80, 40));
    EXPECT_EQ(first.pixelColor(160, 10), kGround);  // the canvas around it
    test::saveScreenshot(first, QStringLiteral("animated-gif-frame-1"));

    clock.advance(0.5);
    const QImage second = window.grab().toImage();
    EXPECT_EQ(second.pixelColor(160, 120), QColor(40, 160, 90));
    test::saveScreenshot(second, QStringLiteral("animated-gif-frame-2"));

    view->updateAnimation(path, false);
    clock.advance(5.0);
    EXPECT_EQ(window.grab().toImage().pixelColor(160, 120), QColor(40, 160, 90));

    // A smaller view decodes the frames that follow smaller (those decoded
    // ahead come first).
    view->resize(80, 60);
    view->updateAnimation(path, true);
    clock.advance(1.5);
    EXPECT_EQ(view->playback().frame().size(), QSize(80, 45));

    delete view;
    EXPECT_EQ(window.grab().toImage().pixelColor(160, 120), kGround);
}

}  // namespace
}  // namespace glimra
