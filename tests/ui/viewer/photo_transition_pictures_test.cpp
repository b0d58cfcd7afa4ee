// Two real photos (made by ImageMagick) through a canvas-like host that plays
// the transitions on a manual clock: mid-way, each kind shows both photos
// mixed as it says. With GLIMRA_SCREENSHOT_DIR set, the moments are written
// as PNGs for people to look at.

#include "ui/viewer/photo_transition_player.h"

#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>

#include "support/manual_clock.h"
#include "support/temp_dir.h"
#include "ui/shared/screenshot.h"

namespace glimra {
namespace {

using Kind = SlideshowTransitionKind;

const QSize kCanvas(960, 600);
const QColor kBackdrop(30, 28, 33);
// Both photos are 3:2 and fill the canvas's height, centred.
const QRectF kFrame(30, 0, 900, 600);

// A warm and a cool scene with structure in them, so a move or a turn shows.
struct Photos {
    test::TempDir dir;
    QImage first;
    QImage second;
};

const Photos* photos() {
    static Photos* made = [] {
        if (!test::haveTool(QStringLiteral("convert"))) return static_cast<Photos*>(nullptr);
        auto* p = new Photos;
        const QString first = p->dir.file(QStringLiteral("first.jpg"));
        const QString second = p->dir.file(QStringLiteral("second.jpg"));
        const QStringList warm = {QStringLiteral("-size"), QStringLiteral("1500x1000"), QStringLiteral("-seed"),
                                  QStringLiteral("3"), QStringLiteral("plasma:orange-firebrick"),
                                  QStringLiteral("-fill"), QStringLiteral("gold"), QStringLiteral("-draw"),
                                  QStringLiteral("circle 1100,300 1100,420"), QStringLiteral("-fill"),
                                  QStringLiteral("sienna"), QStringLiteral("-draw"),
                                  QStringLiteral("polygon 0,1000 500,550 900,1000"), first};
        const QStringList cool = {QStringLiteral("-size"), QStringLiteral("1500x1000"), QStringLiteral("-seed"),
                                  QStringLiteral("9"), QStringLiteral("plasma:skyblue-navy"), QStringLiteral("-fill"),
                                  QStringLiteral("white"), QStringLiteral("-draw"),
                                  QStringLiteral("rectangle 200,200 600,800"), QStringLiteral("-fill"),
                                  QStringLiteral("seagreen"), QStringLiteral("-draw"),
                                  QStringLiteral("circle 1100,700 1100,900"), second};
        if (test::runTool(QStringLiteral("convert"), warm) != 0 || test::runTool(QStringLiteral("convert"), cool) != 0)
            return static_cast<Photos*>(nullptr);
        p->first = QImage(first).convertToFormat(QImage::Format_RGB32);
        p->second = QImage(second).convertToFormat(QImage::Format_RGB32);
        return p->first.isNull() || p->second.isNull() ? nullptr : p;
    }();
    return made;
}

// What the canvas will be: its backdrop, then the transition while it runs.
class Host : public QWidget {
public:
    explicit Host(PhotoTransitionPlayer& player) : m_player(player) {
        setFixedSize(kCanvas);
        QObject::connect(&player, &PhotoTransitionPlayer::frameDue, this, [this] { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), kBackdrop);
        m_player.paint(painter);
    }

private:
    PhotoTransitionPlayer& m_player;
};

// The mean difference per channel between a part of the picture and the
// same-sized part of what it should show there.
double difference(const QImage& picture, const QRect& part, const QImage& expected, QPoint expectedAt) {
    double sum = 0;
    int count = 0;
    for (int y = part.top(); y <= part.bottom(); y += 3) {
        for (int x = part.left(); x <= part.right(); x += 3) {
            const QColor a = picture.pixelColor(x, y);
            const QColor b = expected.pixelColor(x - part.left() + expectedAt.x(), y - part.top() + expectedAt.y());
            sum += std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
            count += 3;
        }
    }
    return count ? sum / count : 0;
}

// Both photos half seen over the backdrop, the incoming one scaled about the
// centre by the given factor.
QImage halfAndHalf(const QImage& outgoing, const QImage& incoming, double incomingScale = 1) {
    QImage image(kCanvas, QImage::Format_RGB32);
    image.fill(kBackdrop);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(0.5);
    painter.drawImage(kFrame, outgoing);
    painter.translate(kFrame.center());
    painter.scale(incomingScale, incomingScale);
    painter.translate(-kFrame.center());
    painter.drawImage(kFrame, incoming);
    return image;
}

TEST(PhotoTransitionPictures, MidWayEachKindShowsBothPhotosAsItSays) {
    const Photos* real = photos();
    if (!real) GTEST_SKIP() << "ImageMagick is not available";
    const TransitionLayer first = transitionLayer(real->first, kFrame, 1);
    const TransitionLayer second = transitionLayer(real->second, kFrame, 1);
    const QImage& a = first.image;   // as shown: 900 x 600
    const QImage& b = second.image;
    constexpr double kClose = 4;     // mean levels per channel: resampling and JPEG, no more

    struct Case {
        const char* name;
        Kind kind;
        int direction;
        double seconds;  // into the 0.6 s animation
        std::function<void(const QImage&)> check;
    };
    const Case cases[] = {
        {"slide", Kind::slide, 1, 0.3,
         [&](const QImage& shot) {
             // The first photo in place on the left, the second's left half come in on the right.
             EXPECT_LT(difference(shot, QRect(40, 0, 430, 600), a, QPoint(10, 0)), kClose);
             EXPECT_LT(difference(shot, QRect(490, 0, 460, 600), b, QPoint(10, 0)), kClose);
         }},
        {"push backward", Kind::push, -1, 0.3,
         [&](const QImage& shot) {
             // The second photo's right half come in from the left, the first's left half leaving right.
             EXPECT_LT(difference(shot, QRect(0, 0, 470, 600), b, QPoint(420, 0)), kClose);
             EXPECT_LT(difference(shot, QRect(490, 0, 460, 600), a, QPoint(10, 0)), kClose);
         }},
        {"wipe", Kind::wipe, 1, 0.3,
         [&](const QImage& shot) {
             // Uncovered in place from the left: the second photo left of the middle, the first right of it.
             EXPECT_LT(difference(shot, QRect(40, 0, 430, 600), b, QPoint(10, 0)), kClose);
             EXPECT_LT(difference(shot, QRect(490, 0, 430, 600), a, QPoint(460, 0)), kClose);
         }},
        {"fade", Kind::fade, 1, 0.3,
         [&](const QImage& shot) {
             EXPECT_LT(difference(shot, QRect(0, 0, 960, 600), halfAndHalf(a, b), QPoint(0, 0)), kClose);
         }},
        {"zoom", Kind::zoom, 1, 0.3,
         [&](const QImage& shot) {
             // Both half seen, the second photo still a little larger than at rest.
             const double settling = difference(shot, QRect(0, 0, 960, 600), halfAndHalf(a, b, 1.04), QPoint(0, 0));
             EXPECT_LT(settling, kClose);
             EXPECT_GT(difference(shot, QRect(0, 0, 960, 600), halfAndHalf(a, b), QPoint(0, 0)), settling + 1);
         }},
        {"flip", Kind::flip, 1, 0.2,
         [&](const QImage& shot) {
             // The first photo turning away: narrower about its centre, the backdrop either side.
             EXPECT_LT(difference(shot, QRect(476, 100, 8, 400), a, QPoint(446, 100)), kClose * 2);
             const QColor edge = shot.pixelColor(60, 300);
             EXPECT_EQ(edge, kBackdrop);
         }},
    };

    test::ManualClock clock;
    PhotoTransitionPlayer player(clock);
    Host host(player);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        player.stop();
        player.start({.outgoing = first,
                      .incoming = second,
                      .transition = slideshowTransition(c.kind, c.direction),
                      .area = QRectF(QPointF(0, 0), kCanvas)});
        clock.advance(c.seconds);
        ASSERT_TRUE(player.isRunning());
        const QImage shot = host.grab().toImage().convertToFormat(QImage::Format_RGB32);
        test::saveScreenshot(shot, QStringLiteral("transition-") + QString::fromLatin1(c.name).replace(' ', '-'));
        c.check(shot);
    }
}

}  // namespace
}  // namespace glimra
