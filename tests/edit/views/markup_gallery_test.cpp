// Markup as a person sees it: a photo with a stroke, a shape, an arrow and a
// text mark, the open text field and the markup bar, in light and dark
// (pictures written when GLIMRA_SCREENSHOT_DIR names a folder); and every
// control of both edit bars named for assistive technology.

#include <QAbstractButton>
#include <QAccessible>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

#include "edit/views/crop_bar.h"
#include "edit/views/edit_view_host.h"
#include "edit/views/markup_bar.h"
#include "edit/views/markup_canvas.h"
#include "platform/appearance.h"
#include "support/test_preferences.h"
#include "ui/shared/screenshot.h"
#include "ui/shared/system_colours.h"

namespace glimra {
namespace {

// Builds a whole markup window, draws on it with mouse and key events and grabs it as an image,
// which the first test compares between light and dark. The session links the parts: the bar and
// the canvas share it, and each drag uses the tool, colour and width set on it just before. The
// second test needs no drawing; it puts both edit bars in one window and checks what each button
// tells assistive technology.
QImage markupScene(bool dark, QSize windowSize, const QString& name) {
    test::TestPreferences preferences;
    Appearance appearance(AppearanceTraits{dark, false, false, false});
    const QColor ground = SystemColours::windowBackground(appearance.traits());
    const QSizeF area(windowSize.width(), windowSize.height() - 110);
    // Fits a 6000 by 4000 photo into the area above the bar, with a margin. At 1100 by 760 the
    // height decides: 650 / 4000 * 0.92 = 0.1495, so the photo shows at 897 by 598. At 620 by 700
    // the width decides.
    const double scale = std::min(area.width() / 6000.0, area.height() / 4000.0) * 0.92;
    const QSizeF shown(6000 * scale, 4000 * scale);
    const QRectF imageRect(QPointF((area.width() - shown.width()) / 2, (area.height() - shown.height()) / 2), shown);

    QUndoStack undo;
    MarkupSession session;
    session.setUndoStack(&undo);
    QWidget window;
    window.resize(windowSize);
    // Siblings stack in the order they are created, so the photo must come before the canvas and
    // the bar to lie beneath them.
    auto* photo = new test::PhotoStandIn(test::samplePhoto(QSize(1200, 800)), imageRect, ground, &window);
    photo->setGeometry(window.rect());
    auto* canvas = new MarkupCanvas(&session, &window);
    canvas->setAppearance(&appearance);
    canvas->setGeometry(0, 0, int(area.width()), int(area.height()));
    canvas->setImageRect(imageRect);
    auto* bar = new MarkupBar(&session, preferences, &window);
    bar->setAppearance(&appearance);
    window.show();

    auto at = [&](double x, double y) { return imageRect.topLeft() + QPointF(x * shown.width(), y * shown.height()); };
    // The session's starting tool, the pen, draws this stroke.
    test::drag(canvas, at(0.12, 0.2), {at(0.18, 0.12), at(0.26, 0.18), at(0.32, 0.1), at(0.4, 0.16)});
    session.setTool(MarkTool::ellipse);
    session.setColour(MarkColour::yellow);
    test::drag(canvas, at(0.66, 0.1), {at(0.86, 0.42)});
    session.setTool(MarkTool::arrow);
    session.setColour(MarkColour::white);
    session.setWidth(MarkWidth::bold);
    test::drag(canvas, at(0.55, 0.85), {at(0.36, 0.66)});
    session.setTool(MarkTool::text);
    session.setColour(MarkColour::black);
    // The session would otherwise keep the arrow's bold width for the text.
    session.setWidth(MarkWidth::medium);
    test::drag(canvas, at(0.08, 0.74), {});
    QTest::keyClicks(canvas->textField(), QStringLiteral("Our house"));
    QTest::keyClick(canvas->textField(), Qt::Key_Return);
    session.setColour(MarkColour::blue);
    // This field is left open, without Return, so that the picture shows it. "Sky" is therefore
    // not yet a mark, and the count below is four: stroke, ellipse, arrow and "Our house".
    test::drag(canvas, at(0.45, 0.3), {});
    QTest::keyClicks(canvas->textField(), QStringLiteral("Sky"));

    EditSaveState state;
    state.canReplaceOriginal = true;
    state.hasCurrentFile = true;
    bar->setSaveState(state);
    // The 24 leaves at least 12 pixels on either side, matching the gap below the bar.
    const QSize barSize = bar->sizeForWidth(windowSize.width() - 24);
    bar->setGeometry((windowSize.width() - barSize.width()) / 2, windowSize.height() - barSize.height() - 12,
                     barSize.width(), barSize.height());
    const QImage image = window.grab().toImage();
    test::saveScreenshot(image, name);
    EXPECT_EQ(session.marks().size(), 4);
    return image;
}

TEST(MarkupGallery, MarksInLightAndDark) {
    const QImage light = markupScene(false, QSize(1100, 760), QStringLiteral("markup-light"));
    const QImage dark = markupScene(true, QSize(1100, 760), QStringLiteral("markup-dark"));
    // The narrow scene's image is not compared; the call writes its picture and runs the mark
    // count inside markupScene.
    markupScene(false, QSize(620, 700), QStringLiteral("markup-narrow-light"));
    // The marks are the same colours in both appearances: the photo area is
    // alike, the ground around it is not.
    EXPECT_EQ(light.pixel(550, 300), dark.pixel(550, 300));
    // The photo starts at about (101, 26) in this window size, so (5, 5) is ground, while (550,
    // 300) above is inside the photo.
    EXPECT_NE(light.pixel(5, 5), dark.pixel(5, 5));
}

TEST(EditBarsAccessibility, EveryControlHasAName) {
    test::TestPreferences preferences;
    CropSession crop(QSizeF(4000, 3000));
    MarkupSession markup;
    QWidget window;
    window.resize(1200, 300);
    auto* cropBar = new CropBar(&crop, preferences, &window);
    cropBar->setGeometry(0, 0, 1200, 100);
    auto* markupBar = new MarkupBar(&markup, preferences, &window);
    markupBar->setGeometry(0, 150, 1200, 100);
    window.show();
    int named = 0;
    // The search goes through all levels of children, so buttons nested inside either bar are
    // found too.
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
        ASSERT_NE(accessible, nullptr);
        EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty()) << button->metaObject()->className();
        // Choices (presets, tools, colours, widths) are checkable: the chosen
        // one reads as checked.
        const QAccessible::Role role = accessible->role();
        EXPECT_TRUE(role == QAccessible::Button || role == QAccessible::CheckBox || role == QAccessible::RadioButton)
            << button->accessibleName().toStdString();
        EXPECT_EQ(accessible->state().checked, button->isChecked()) << button->accessibleName().toStdString();
        ++named;
    }
    // Without this, a search that found no buttons would pass with nothing checked.
    EXPECT_GT(named, 0);
}

}  // namespace
}  // namespace glimra
