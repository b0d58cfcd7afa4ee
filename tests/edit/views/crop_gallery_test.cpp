// The crop as a person sees it: a photo with the crop box, its handles and size
// label, the handle stops and the crop bar, in light and dark, at a wide and a
// narrow window (pictures written when GLIMRA_SCREENSHOT_DIR names a folder).

#include <QTest>

#include <gtest/gtest.h>

#include "edit/views/crop_bar.h"
#include "edit/views/crop_canvas.h"
#include "edit/views/crop_handle_stops.h"
#include "edit/views/edit_view_host.h"
#include "platform/appearance.h"
#include "support/test_preferences.h"
#include "ui/shared/screenshot.h"
#include "ui/shared/system_colours.h"

namespace glimra {
namespace {

QImage cropScene(bool dark, QSize windowSize, const QString& name) {
    test::TestPreferences preferences;
    Appearance appearance(AppearanceTraits{dark, false, false, false});
    const QColor ground = SystemColours::windowBackground(appearance.traits());
    const int barHeight = 120;
    const QSizeF area(windowSize.width(), windowSize.height() - barHeight);
    // A 6000 x 4000 photo fitted into the area, as the viewer fits it.
    const double scale = std::min(area.width() / 6000.0, area.height() / 4000.0) * 0.92;
    const QSizeF shown(6000 * scale, 4000 * scale);
    const QRectF imageRect(QPointF((area.width() - shown.width()) / 2, (area.height() - shown.height()) / 2), shown);

    CropSession session(QSizeF(6000, 4000));
    session.setAspect(CropAspect::fourFive);
    QWidget window;
    window.resize(windowSize);
    auto* photo = new test::PhotoStandIn(test::samplePhoto(QSize(1200, 800)), imageRect, ground, &window);
    photo->setGeometry(window.rect());
    auto* canvas = new CropCanvas(&session, &window);
    canvas->setAppearance(&appearance);
    canvas->setGeometry(0, 0, int(area.width()), int(area.height()));
    canvas->setImageRect(imageRect);
    auto* stops = new CropHandleStopsView(&session, {}, &window);
    stops->setGeometry(canvas->geometry());
    stops->setImageRect(imageRect);
    auto* bar = new CropBar(&session, preferences, &window);
    bar->setAppearance(&appearance);
    EditSaveState state;
    state.canReplaceOriginal = true;
    state.hasCurrentFile = true;
    bar->setSaveState(state);
    window.show();
    const QSize barSize = bar->sizeForWidth(windowSize.width() - 24);
    bar->setGeometry((windowSize.width() - barSize.width()) / 2, windowSize.height() - barSize.height() - 16,
                     barSize.width(), barSize.height());
    session.setKeyboardFocusVisible(true);
    const QImage image = window.grab().toImage();
    test::saveScreenshot(image, name);
    return image;
}

TEST(CropGallery, TheCropInLightAndDark) {
    const QImage light = cropScene(false, QSize(1100, 760), QStringLiteral("crop-light"));
    const QImage dark = cropScene(true, QSize(1100, 760), QStringLiteral("crop-dark"));
    cropScene(false, QSize(560, 700), QStringLiteral("crop-narrow-light"));
    cropScene(true, QSize(360, 700), QStringLiteral("crop-narrowest-dark"));
    // The dimmed sky left of the 4:5 box: pale in light appearance, dark in dark.
    const QPoint sky(140, 120);
    EXPECT_GT(qGray(light.pixel(sky)), 180);
    EXPECT_LT(qGray(dark.pixel(sky)), 90);
}

}  // namespace
}  // namespace glimra
