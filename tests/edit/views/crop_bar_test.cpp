// The crop bar: the save button's title and action for each save preference
// and folder, Return and Escape, the save menu, the bar resting during a save,
// the orientation button, the preset pills and the three arrangements.

#include "edit/views/crop_bar.h"

#include <QAccessible>
#include <QAction>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "edit/views/crop_ratio_strip.h"
#include "edit/views/edit_bar_button.h"
#include "support/test_preferences.h"
#include "ui/shared/glass_surface.h"

namespace glimra {
namespace {

// Drives a crop bar with clicks, key presses, accessibility actions and changing widths, then
// checks the signals it emits, the texts it shows and the crop session it alters. Each test builds
// its own BarHost, which joins one bar to one session for a 4000 x 3000 photo. Save choices go in
// through the preferences and setSaveState, and come out as the copy, replace and cancel signals.
// Preset and orientation choices are read back from the session. Tests that depend on the window
// being active call showActive first.
struct BarHost {
    // Member order matters: members are destroyed in reverse, so the window goes first and deletes
    // its child bar while the session and preferences given to that bar still exist.
    test::TestPreferences preferences;
    CropSession session{QSizeF(4000, 3000)};
    QWidget window;
    CropBar* bar;

    BarHost() {
        window.resize(1000, 200);
        bar = new CropBar(&session, preferences, &window);
        bar->setGeometry(0, 100, 1000, 80);
    }

    // Returns false if the window does not become active before Qt's wait runs out, so callers
    // assert on it before they send keys or rely on focus.
    bool showActive() {
        window.show();
        QApplication::setActiveWindow(&window);
        return QTest::qWaitForWindowActive(&window);
    }
};

// The saving and dialogShown flags keep their defaults here; tests that need one take this state
// and set that flag on top.
EditSaveState writableFolder() {
    EditSaveState state;
    state.canReplaceOriginal = true;
    state.hasCurrentFile = true;
    return state;
}

// Leaves canReplaceOriginal at its default. With this state a "replace" preference falls back to
// saving a copy, and the menu's replace item is disabled with the reason in its text.
EditSaveState readOnlyFolder() {
    EditSaveState state;
    state.folderReadOnly = true;
    state.hasCurrentFile = true;
    return state;
}

TEST(CropBar, TheSaveButtonFollowsThePreferenceAndWhatCanBeReplaced) {
    struct Case {
        const char* name;
        const char* mode;
        EditSaveState state;
        QString title;
        QString help;
        // Picks which of the two signals the main button must emit; the other must stay silent.
        bool asksToReplace;
        QString replaceItem;
        bool replaceItemEnabled;
    };
    const Case cases[] = {
        {"copy", "copy", writableFolder(), QStringLiteral("Save a Copy"),
         QStringLiteral("Save a Copy (\u21A9\u00A0Return)"), false, QStringLiteral("Replace Original…"), true},
        {"replace", "replace", writableFolder(), QStringLiteral("Replace Original…"),
         QStringLiteral("Replace Original (\u21A9\u00A0Return)"), true, QStringLiteral("Replace Original…"), true},
        {"replace in a read-only folder", "replace", readOnlyFolder(), QStringLiteral("Save a Copy"),
         QStringLiteral("Save a Copy (\u21A9\u00A0Return)"), false,
         QStringLiteral("Replace Original… (folder is read-only)"), false},
        {"an unknown word counts as copy", "Replace", writableFolder(), QStringLiteral("Save a Copy"),
         QStringLiteral("Save a Copy (\u21A9\u00A0Return)"), false, QStringLiteral("Replace Original…"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new host for each case, so a preference or rectangle set for one case is not left on
        // the next one's bar.
        BarHost host;
        // The preference is set after the bar was built, so the bar has to honour the current
        // value and not only the one it saw at construction.
        host.preferences->set(prefs::cropSaveMode, QString::fromUtf8(c.mode));
        host.bar->setSaveState(c.state);
        host.session.setRect(QRectF(1000, 750, 2000, 1500));
        EXPECT_EQ(host.bar->saveButton()->text(), c.title);
        EXPECT_EQ(host.bar->saveButton()->toolTip(), c.help);

        // The spies start after the state and rectangle are in place, so they count only what the
        // click emits.
        QSignalSpy copies(host.bar, &CropBar::saveCopyRequested);
        QSignalSpy replaces(host.bar, &CropBar::replaceOriginalRequested);
        host.bar->saveButton()->click();
        EXPECT_EQ(replaces.size(), c.asksToReplace ? 1 : 0);
        EXPECT_EQ(copies.size(), c.asksToReplace ? 0 : 1);
        const QSignalSpy& spy = c.asksToReplace ? replaces : copies;
        // Stops the test here if nothing was emitted, since front() on an empty spy is undefined.
        ASSERT_EQ(spy.size(), 1);
        // The signal carries the crop as fractions of the photo, not pixels: 1000/4000 and
        // 750/3000 give 0.25 for the corner, 2000/4000 and 1500/3000 give 0.5 for the size.
        EXPECT_EQ(spy.front().front().toRectF(), QRectF(0.25, 0.25, 0.5, 0.5));

        // The menu always has both kinds of save.
        QMenu* menu = host.bar->makeCropSaveMenu();
        const QList<QAction*> items = menu->actions();
        ASSERT_EQ(items.size(), 2);
        EXPECT_EQ(items[0]->text(), QStringLiteral("Save a Copy"));
        EXPECT_TRUE(items[0]->isEnabled());
        EXPECT_EQ(items[1]->text(), c.replaceItem);
        EXPECT_EQ(items[1]->isEnabled(), c.replaceItemEnabled);
        // Both counts return to zero so that the check below sees the menu item's own signal and
        // not the earlier click.
        copies.clear();
        replaces.clear();
        items[0]->trigger();
        EXPECT_EQ(copies.size(), 1);
        delete menu;
    }
}

TEST(CropBar, ReturnSavesUnlessADialogIsShownAndEscapeCancels) {
    BarHost host;
    host.bar->setSaveState(writableFolder());
    ASSERT_TRUE(host.showActive());
    QSignalSpy copies(host.bar, &CropBar::saveCopyRequested);
    QSignalSpy cancels(host.bar, &CropBar::cancelRequested);
    QTest::keyClick(&host.window, Qt::Key_Return);
    EXPECT_EQ(copies.size(), 1);

    // Only dialogShown differs from the state in which Return has just saved, so a count that
    // stays at 1 is down to that flag.
    EditSaveState withDialog = writableFolder();
    withDialog.dialogShown = true;
    host.bar->setSaveState(withDialog);
    QTest::keyClick(&host.window, Qt::Key_Return);
    // Escape still reaches the bar, so the Return above was delivered too.
    QTest::keyClick(&host.window, Qt::Key_Escape);
    EXPECT_EQ(cancels.size(), 1);
    EXPECT_EQ(copies.size(), 1);
}

TEST(CropBar, WhileASaveRunsTheBarRestsAndCancelDoesNothing) {
    BarHost host;
    EditSaveState saving = writableFolder();
    saving.saving = true;
    host.bar->setSaveState(saving);
    EXPECT_FALSE(host.bar->ratioGroup()->isEnabled());
    EXPECT_FALSE(host.bar->actionsGroup()->isEnabled());
    QSignalSpy cancels(host.bar, &CropBar::cancelRequested);
    QSignalSpy copies(host.bar, &CropBar::saveCopyRequested);
    // These are called directly because click() on a disabled button does nothing. The methods
    // must themselves refuse while a save runs, whichever way they are reached.
    host.bar->cancelCrop();
    host.bar->savePrimary();
    EXPECT_TRUE(cancels.isEmpty());
    EXPECT_TRUE(copies.isEmpty());

    // The new state replaces the old one whole, so saving is off again and the same cancel that
    // was ignored above now goes through.
    host.bar->setSaveState(writableFolder());
    EXPECT_TRUE(host.bar->actionsGroup()->isEnabled());
    host.bar->cancelButton()->click();
    EXPECT_EQ(cancels.size(), 1);
    EXPECT_EQ(host.bar->cancelButton()->toolTip(), QStringLiteral("Cancel (\u238B\u00A0Esc)"));
}

TEST(CropBar, TheOrientationButtonTurnsThePresetAndRestsForSquare) {
    BarHost host;
    EditBarButton* orientation = host.bar->orientationButton();
    EXPECT_EQ(orientation->look().symbol, QStringLiteral("rectangle.landscape.rotate"));
    EXPECT_EQ(orientation->accessibleName(), QStringLiteral("Switch to portrait"));
    EXPECT_EQ(orientation->toolTip(), QStringLiteral("Switch to portrait"));

    host.bar->ratioStrip()->pill(CropAspect::sixteenNine)->click();
    // Turning keeps the chosen preset and swaps its sides, so the same pill now reads 9:16. The
    // button's name states what the next press would do, not the present orientation.
    orientation->click();
    EXPECT_FALSE(host.session.landscape());
    EXPECT_EQ(orientation->look().symbol, QStringLiteral("rectangle.portrait.rotate"));
    EXPECT_EQ(orientation->accessibleName(), QStringLiteral("Switch to landscape"));
    EXPECT_EQ(host.bar->ratioStrip()->pill(CropAspect::sixteenNine)->text(), QStringLiteral("9:16"));

    // A square looks the same either way round, so there is nothing to turn; choosing 4:5
    // afterwards must enable the button again.
    host.bar->ratioStrip()->pill(CropAspect::square)->click();
    EXPECT_FALSE(orientation->isEnabled());
    host.bar->ratioStrip()->pill(CropAspect::fourFive)->click();
    EXPECT_TRUE(orientation->isEnabled());
}

TEST(CropBar, ThePillsChooseThePresetAndSpeakIt) {
    BarHost host;
    CropRatioStrip* strip = host.bar->ratioStrip();
    ASSERT_EQ(strip->pills().size(), kAllCropAspects.size());
    EXPECT_TRUE(strip->pill(CropAspect::original)->isChecked());
    strip->pill(CropAspect::sixteenNine)->click();
    EXPECT_EQ(host.session.aspect(), CropAspect::sixteenNine);
    // Goes through the whole strip to prove the choice is exclusive: the chosen pill is checked
    // and the others are not.
    for (RatioPill* pill : strip->pills()) {
        EXPECT_EQ(pill->isChecked(), pill->aspect() == CropAspect::sixteenNine) << pill->text().toStdString();
    }
    EXPECT_EQ(strip->pill(CropAspect::sixteenNine)->accessibleName(), QStringLiteral("16 by 9, landscape"));
    EXPECT_EQ(strip->pill(CropAspect::free)->text(), QStringLiteral("Freeform"));
}

// A screen reader's toggle action checks a pill without a click: the crop
// takes the preset all the same. Pressing the chosen pill again fits the
// preset anew, by click or key.
TEST(CropBar, APillChosenByScreenReaderOrKeyCropsAsAClickDoes) {
    BarHost host;
    ASSERT_TRUE(host.showActive());
    CropRatioStrip* strip = host.bar->ratioStrip();
    QAccessibleInterface* pill = QAccessible::queryAccessibleInterface(strip->pill(CropAspect::sixteenNine));
    ASSERT_NE(pill, nullptr);
    EXPECT_EQ(pill->text(QAccessible::Name), QStringLiteral("16 by 9, landscape"));
    ASSERT_NE(pill->actionInterface(), nullptr);
    pill->actionInterface()->doAction(pill->actionInterface()->actionNames().value(0));
    EXPECT_EQ(host.session.aspect(), CropAspect::sixteenNine);
    // The largest 16:9 box in the photo is 4000 wide and 4000 x 9/16 = 2250 high, centred by
    // leaving (3000 - 2250) / 2 = 375 above it.
    EXPECT_EQ(host.session.rect(), QRectF(0, 375, 4000, 2250));
    EXPECT_TRUE(strip->pill(CropAspect::sixteenNine)->isChecked());
    EXPECT_FALSE(strip->pill(CropAspect::original)->isChecked());

    // A smaller box that is still 16:9. The preset is already chosen, so the refit below cannot
    // depend on the choice changing.
    host.session.setRect(QRectF(100, 400, 1600, 900));
    strip->pill(CropAspect::sixteenNine)->setFocus();
    QTest::keyClick(strip->pill(CropAspect::sixteenNine), Qt::Key_Space);
    EXPECT_EQ(host.session.rect(), QRectF(0, 375, 4000, 2250));

    QTest::mouseClick(strip->pill(CropAspect::square), Qt::LeftButton);
    EXPECT_EQ(host.session.aspect(), CropAspect::square);
    // The photo's height limits the square to 3000, which leaves (4000 - 3000) / 2 = 500 on the
    // left.
    EXPECT_EQ(host.session.rect(), QRectF(500, 0, 3000, 3000));

    // The orientation button is a plain button: its press action turns it.
    QAccessibleInterface* turn = QAccessible::queryAccessibleInterface(strip->pill(CropAspect::threeFour));
    turn->actionInterface()->doAction(turn->actionInterface()->actionNames().value(0));
    QAccessibleInterface* orientation = QAccessible::queryAccessibleInterface(host.bar->orientationButton());
    orientation->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // Waits because Qt's press action clicks a button with a short animation, so the turn comes
    // after doAction has returned.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !host.session.landscape(); }, 2000));
}

TEST(CropBar, NarrowWindowsStackTheGroupsThenScrollThePresets) {
    BarHost host;
    // With no practical limit on width this is the size of the full single row, and its width is
    // the exact threshold tested below: that width still fits, one point less does not.
    const QSize row = host.bar->sizeForWidth(QWIDGETSIZE_MAX);
    // The width the ratio group needs with no preset scrolled out of sight. Below it, stacking the
    // groups is no longer enough and the strip has to scroll.
    const int ratioWidth = host.bar->ratioStrip()->fullSize().width() + CropBar::kRatioGroupSpacing +
                           CropBar::kOrientationSide + 2 * CropBar::kRatioGroupHorizontalPadding;
    EXPECT_EQ(host.bar->arrangementFor(row.width()), CropBar::Arrangement::row);
    EXPECT_EQ(host.bar->arrangementFor(row.width() - 1), CropBar::Arrangement::column);
    // The actions' width depends on the font in use, so the test works out which scrolling
    // arrangement fits instead of fixing one.
    const int scrollingRowWidth = CropRatioStrip::kScrollingWidth + CropBar::kRatioGroupSpacing +
                                  CropBar::kOrientationSide + 2 * CropBar::kRatioGroupHorizontalPadding +
                                  CropBar::kGroupSpacing + host.bar->actionsGroup()->sizeHint().width();
    // A scrolling row, or when even that is too wide, the scrolling strip
    // stacked above the actions.
    EXPECT_EQ(host.bar->arrangementFor(ratioWidth - 1), scrollingRowWidth <= ratioWidth - 1
                                                            ? CropBar::Arrangement::scrollingRow
                                                            : CropBar::Arrangement::scrollingColumn);
    EXPECT_EQ(host.bar->arrangementFor(300), CropBar::Arrangement::scrollingColumn);
    EXPECT_LE(host.bar->sizeForWidth(300).width(), 300);

    // Qt holds back resize events for a hidden widget, so the window is shown before the resizes
    // whose layout is checked.
    host.window.show();
    host.bar->resize(row.width() - 1, host.bar->heightForWidth(row.width() - 1));
    EXPECT_EQ(host.bar->arrangement(), CropBar::Arrangement::column);
    EXPECT_GT(host.bar->actionsGroup()->geometry().top(), host.bar->ratioGroup()->geometry().bottom());

    const int narrow = ratioWidth - 1;
    host.bar->resize(narrow, host.bar->heightForWidth(narrow));
    CropRatioStrip* strip = host.bar->ratioStrip();
    EXPECT_TRUE(strip->scrolls());
    EXPECT_EQ(strip->sizeHint().width(), CropRatioStrip::kScrollingWidth);
    // The chosen pill is centred in the window at once, clamped at the ends.
    host.session.setAspect(CropAspect::fiveSeven);
    const int target = strip->targetScrollOffset();
    const QRect pill = strip->pill(CropAspect::fiveSeven)->geometry();
    // Subtracting the offset turns the pill's place in the strip into its place in the visible
    // part; the tolerance of 1 allows for whole-number rounding.
    EXPECT_NEAR(pill.center().x() - target, CropRatioStrip::kScrollingWidth / 2, 1);
    host.session.setAspect(CropAspect::free);
    EXPECT_EQ(strip->targetScrollOffset(), 0);
}

TEST(CropBar, EveryPressOfTheMenuArrowPopsTheMenuOnce) {
    BarHost host;
    ASSERT_TRUE(host.showActive());
    EXPECT_EQ(host.bar->menuRequests(), 0);
    EXPECT_EQ(host.bar->menuButton()->accessibleName(), QStringLiteral("More save options"));
    host.bar->menuButton()->click();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return host.bar->shownSaveMenu() && host.bar->shownSaveMenu()->isVisible(); }, 2000));
    // A QPointer becomes null if the menu is deleted after closing, so the comparison further down
    // never reads a dangling pointer.
    QPointer<QMenu> first = host.bar->shownSaveMenu();
    first->close();
    host.bar->menuButton()->click();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return host.bar->shownSaveMenu() && host.bar->shownSaveMenu()->isVisible(); }, 2000));
    // The second press must show a different menu object, not the closed one again.
    EXPECT_NE(host.bar->shownSaveMenu(), first.data());
    EXPECT_EQ(host.bar->menuRequests(), 2);
    // Closes the popup so that it does not stay open when the host is torn down.
    host.bar->shownSaveMenu()->close();
}

}  // namespace
}  // namespace glimra
