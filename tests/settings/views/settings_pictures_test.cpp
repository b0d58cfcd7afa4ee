// The Settings window and the hanging bars drawn in light and dark appearance:
// the ground and text follow the appearance, the bars stay dark on any ground.
// With GLIMRA_SCREENSHOT_DIR set, the pictures are written there to look at.

#include <QApplication>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include "platform/announcer.h"
#include "settings/views/default_offer_bar.h"
#include "settings/views/settings_fixture.h"
#include "settings/views/settings_view.h"
#include "settings/views/update_bar.h"
#include "ui/shared/screenshot.h"

namespace glimra {
namespace {

class NullSink : public AnnouncementSink {
public:
    void post(const QString&) override {}
};

int lightness(const QImage& image, QPoint at) { return image.pixelColor(at).lightness(); }

TEST(SettingsPictures, BothTabsInLightAndDark) {
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        test::SettingsFixture f;
        f.installOurs();
        f.recents().remember(QStringLiteral("/home/ann/Trip"), true);
        f.appearance().setTraits({.dark = dark});
        SettingsTabSelection selection;
        SettingsView view(&selection, f.services(), 520);
        view.show();
        QApplication::processEvents();
        for (const SettingsView::Tab tab : {SettingsView::Tab::general, SettingsView::Tab::slideshow}) {
            selection.setTab(tab);
            QApplication::processEvents();
            const QImage image = view.grab().toImage();
            // The ground near the bottom-left corner, away from the controls.
            const int ground = lightness(image, QPoint(4, image.height() - 4));
            if (dark) {
                EXPECT_LT(ground, 90);
            } else {
                EXPECT_GT(ground, 170);
            }
            test::saveScreenshot(image, QStringLiteral("settings-%1-%2")
                                            .arg(SettingsView::title(tab).toLower(), dark ? "dark" : "light"));
        }
    }
}

TEST(SettingsPictures, TheBarsOnLightAndDarkPhotos) {
    test::ManualClock clock;
    NullSink sink;
    Announcer announcer(clock, sink);
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        Appearance appearance({.dark = dark});
        const QColor photo = dark ? QColor(40, 44, 52) : QColor(226, 232, 240);
        QWidget window;
        window.resize(900, 160);
        window.setAutoFillBackground(true);
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, photo);
        window.setPalette(palette);
        auto* update = new UpdateBar(&appearance, &announcer, &window);
        update->setState({QStringLiteral("2.0"), QUrl(QStringLiteral("https://glimra.example/notes"))});
        update->setGeometry(100, 0, 700, update->sizeHint().height());
        auto* offer = new DefaultOfferBar(DefaultOfferFormat::webp, &appearance, &window);
        offer->setGeometry(100, 90, 700, offer->sizeHint().height());
        window.show();
        QApplication::processEvents();
        // The window's keyboard walk on Skip.
        update->setFocusedTool(HoverTool::updateBarSkip);
        const QImage image = window.grab().toImage();
        // Dark chrome on either ground; the ground itself shows beside the bars.
        EXPECT_LT(lightness(image, QPoint(100 + 460, update->height() / 2)), 80);
        EXPECT_LT(lightness(image, QPoint(100 + 300, 90 + offer->height() - 4)), 80);
        EXPECT_EQ(image.pixelColor(20, 20), photo);
        test::saveScreenshot(image, QStringLiteral("bars-%1").arg(dark ? "dark" : "light"));
    }
}

}  // namespace
}  // namespace glimra
