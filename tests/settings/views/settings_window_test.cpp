// The Settings window: its height from the screen, one window for the run that
// reopens on the tab it was left on (or on General when asked), its remembered
// frame, and an accessible name on every control.

#include <QAbstractButton>
#include <QComboBox>
#include <QTest>

#include <gtest/gtest.h>

#include "settings/views/general_settings.h"
#include "settings/views/settings_fixture.h"
#include "settings/views/settings_form.h"
#include "settings/views/settings_view.h"
#include "settings/views/settings_window.h"
#include "settings/views/slideshow_settings.h"
#include "ui/shared/frosted_window_background.h"
#include "ui/shared/utility_window.h"

namespace glimra {
namespace {

// The table brackets both rules. Four fifths of 601 is 480.8, which has to come out as 480, and
// 650 is the height where four fifths reaches the cap exactly (650 * 0.8 = 520). At 1000 the
// fraction would give 800, so the cap decides, and with no screen the cap is the answer.
TEST(SettingsWindow, IsFourFifthsOfTheScreenHighUpTo520) {
    const struct {
        const char* name;
        std::optional<QRectF> screen;
        int height;
    } cases[] = {
        {"600 high", QRectF(0, 0, 1000, 600), 480},
        {"601 high rounds down", QRectF(0, 0, 1000, 601), 480},
        {"650 high", QRectF(0, 0, 1000, 650), 520},
        {"1000 high", QRectF(0, 0, 1600, 1000), 520},
        {"no screen", std::nullopt, 520},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SettingsWindow::contentHeight(c.screen), c.height);
    }
}

// The steps build on each other: each expectation depends on the tab that the step before left
// selected, so they can't be reordered or run alone. The window and view pointers are fetched once
// and used after the close, which works only while closing hides the window instead of destroying
// it.
TEST(SettingsWindow, OneWindowThatReopensOnItsTabOrOnGeneralWhenAsked) {
    test::SettingsFixture f;
    UtilityWindow* window = SettingsWindow::show(SettingsView::Tab::slideshow, nullptr, f.services());
    ASSERT_NE(window, nullptr);
    SettingsView* view = SettingsWindow::view();
    EXPECT_EQ(window->windowTitle(), "Settings");
    EXPECT_EQ(view->shownTab(), SettingsView::Tab::slideshow);
    EXPECT_EQ(window->width(), 480);
    // Only an upper bound, because the exact height depends on the screen the test runs on.
    EXPECT_LE(window->height(), 520);

    // Closing only hides it; "Settings…" brings back the same window on its tab.
    window->close();
    EXPECT_FALSE(window->isVisible());
    // An empty tab means "keep the current one", so the slideshow tab chosen by the first call
    // must still be showing afterwards.
    EXPECT_EQ(SettingsWindow::show(std::nullopt, nullptr, f.services()), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(view->shownTab(), SettingsView::Tab::slideshow);
    // "Make Glimra the Default Photo App…" switches to General.
    SettingsWindow::show(SettingsView::Tab::general, nullptr, f.services());
    EXPECT_EQ(view->shownTab(), SettingsView::Tab::general);
    // The segments switch too, and remember it for the run.
    view->segment(SettingsView::Tab::slideshow)->click();
    EXPECT_EQ(SettingsTabSelection::shared().tab(), SettingsView::Tab::slideshow);
    EXPECT_EQ(view->shownTab(), SettingsView::Tab::slideshow);
    // A screen reader's toggle action checks a segment without clicking it.
    view->segment(SettingsView::Tab::general)->toggle();
    // toggle() emits toggled but not clicked, so a view that listened to clicks alone would still
    // show the slideshow here.
    EXPECT_EQ(view->shownTab(), SettingsView::Tab::general);
    EXPECT_EQ(SettingsTabSelection::shared().tab(), SettingsView::Tab::general);

    // Moving the window stores its frame.
    window->move(window->pos() + QPoint(30, 20));
    // The frame may be stored some time after the move, so this runs the event loop until the key
    // appears, for up to two seconds. It asserts because the next line dereferences the stored
    // value.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.store().contains("settingsWindowFrame"); }, 2000));
    EXPECT_TRUE(f.store().stringValue("settingsWindowFrame")->startsWith("{{"));
    window->close();
}

TEST(SettingsView, EveryControlHasItsAccessibleName) {
    test::SettingsFixture f;
    f.installOurs();
    // A selection of its own keeps this test independent of the tab that the shared one holds. It
    // is declared before the view, which keeps a pointer to it, so it is destroyed after it.
    SettingsTabSelection selection;
    SettingsView view(&selection, f.services(), 520);
    QStringList names;
    // The search is recursive and includes hidden widgets, so the controls of both tabs are found
    // whichever one is showing.
    for (const QWidget* widget : view.findChildren<QWidget*>()) {
        const bool control = qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QComboBox*>(widget);
        if (!control) continue;
        const QString name = widget->accessibleName().isEmpty() ? static_cast<const QAbstractButton*>(widget)->text()
                                                                : widget->accessibleName();
        // The class name goes into the message because a control without a name has nothing else
        // to be recognised by.
        EXPECT_FALSE(name.isEmpty()) << widget->metaObject()->className();
        names.append(name);
    }
    // Each of these must be present, in whatever order. Further names don't fail the test, so a
    // new control has to be added here to have its wording checked.
    const QStringList expected{
        "General", "Slideshow", "Mouse wheel", "Photo transition", "Crop saves", "Translucent window",
        "Show checkerboard behind transparent images", "Autoplay videos", "Start muted", "Remember recent folders",
        "Clear Recent Folders", "Clear stored data…", "Restore Defaults", "Time per photo", "Transition", "Loop",
        "Shuffle", "Make Glimra the default for PNG", "Make Glimra the default for RAW"};
    for (const QString& name : expected) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(names.contains(name));
    }
    EXPECT_EQ(view.tabSwitch()->accessibleName(), "Settings");
    EXPECT_EQ(view.tabSwitch()->width(), SettingsView::kSwitchWidth);

    // The pickers list their choices in order.
    SlideshowSettings* slideshow = view.slideshow();
    QStringList times;
    for (int i = 0; i < slideshow->intervalPicker()->count(); ++i) times.append(slideshow->intervalPicker()->itemText(i));
    // Comparing the joined text checks number, order and wording of the choices at once.
    EXPECT_EQ(times.join(", "), "2 seconds, 3 seconds, 4 seconds, 5 seconds, 10 seconds, 15 seconds");
    QStringList transitions;
    for (int i = 0; i < slideshow->transitionPicker()->count(); ++i)
        transitions.append(slideshow->transitionPicker()->itemText(i));
    EXPECT_EQ(transitions.join(", "), "Fade, Slide, Push, Zoom, Wipe, Flip, Random, None");
    slideshow->transitionPicker()->setCurrentIndex(4);
    // setCurrentIndex() doesn't emit activated, which Qt keeps for a choice made by the user, so
    // the test emits it by hand. Index 4, counted from 0, is "Wipe", stored as "wipe".
    emit slideshow->transitionPicker()->activated(4);
    EXPECT_EQ(f.store().stringValue("slideshowTransition"), "wipe");
}

TEST(SettingsView, TheFrostedGroundFollowsTranslucentWindow) {
    test::SettingsFixture f;
    SettingsTabSelection selection;
    SettingsView view(&selection, f.services(), 520);
    EXPECT_TRUE(view.background()->translucentSetting());
    f.preferences().set(prefs::translucentWindow, false);
    // No events are processed after the preference is set, so the change has to show immediately.
    EXPECT_FALSE(view.background()->translucentSetting());
}

}  // namespace
}  // namespace glimra
