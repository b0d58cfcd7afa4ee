// The bars hanging from the top of a viewer window: the default-app offer and
// the update offer. Their texts, their answers (buttons, Return), the focus
// ring and selection of the keyboard walk, and what assistive technology hears.

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "platform/announcer.h"
#include "settings/updates.h"
#include "support/test_preferences.h"
#include "settings/views/bar_link_button.h"
#include "settings/views/bar_push_button.h"
#include "settings/views/default_offer_bar.h"
#include "settings/views/update_bar.h"
#include "support/manual_clock.h"
#include "ui/shared/chrome_test_support.h"

namespace glimra {
namespace {

// Drives the default-app offer and the update offer as real widgets: each test builds a bar, sends
// it mouse clicks, keys, hover events or accessibility actions, and reads the outcome from signal
// counts, widget state or rendered pixels. The DefaultOfferBar tests create their own objects,
// while the UpdateBar tests share a fixture whose announcer runs on a manual clock and posts into
// this recording sink, so speech can be checked without real waiting. The bars only signal an
// answer. The last test binds the update bar to the shared update state and follows an answer
// through to its effects.
class RecordingSink : public AnnouncementSink {
public:
    void post(const QString& text) override { posted.append(text); }
    // Kept in posting order and compared as a whole list, so a repeated or extra sentence fails a
    // test just as a missing one does.
    QStringList posted;
};

// Qt keeps the returned interface in its own cache, so callers must not delete it. It is null for
// an object without accessibility support, and the tests dereference it unchecked.
QAccessibleInterface* accessibleOf(QObject* object) { return QAccessible::queryAccessibleInterface(object); }

TEST(DefaultOfferBar, AsksWithTheFormatsLabelAndAnswersThroughItsSignals) {
    const struct {
        DefaultOfferFormat format;
        const char* question;
    } cases[] = {
        {DefaultOfferFormat::webp, "Open WebP files with Glimra?"},
        {DefaultOfferFormat::jpeg, "Open JPEG files with Glimra?"},
        {DefaultOfferFormat::heif, "Open HEIF files with Glimra?"},
    };
    // Declared ahead of every bar in this test because each bar is given a pointer to it; locals
    // are destroyed in reverse order, so it outlives them.
    Appearance appearance;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.question);
        DefaultOfferBar bar(c.format, &appearance);
        EXPECT_EQ(bar.questionLabel()->text(), QString::fromUtf8(c.question));
    }

    DefaultOfferBar bar(DefaultOfferFormat::png, &appearance);
    // A spy counts only what is emitted after its construction, so all three are attached before
    // the first click.
    QSignalSpy yes(&bar, &DefaultOfferBar::yes);
    QSignalSpy notNow(&bar, &DefaultOfferBar::notNow);
    QSignalSpy never(&bar, &DefaultOfferBar::dontAskAgain);
    // A click without a position lands on the button's centre, so the bar is sized and shown first
    // to let its layout place the buttons.
    bar.resize(700, bar.sizeHint().height());
    bar.show();
    QTest::mouseClick(bar.dontAskAgainButton(), Qt::LeftButton);
    QTest::mouseClick(bar.notNowButton(), Qt::LeftButton);
    QTest::mouseClick(bar.makeDefaultButton(), Qt::LeftButton);
    // The counts are read only after all three clicks. A button that also sent a neighbour's
    // signal would push that count to 2.
    EXPECT_EQ(never.count(), 1);
    EXPECT_EQ(notNow.count(), 1);
    EXPECT_EQ(yes.count(), 1);
    EXPECT_EQ(bar.dontAskAgainButton()->text(), QStringLiteral("Don't Ask Again"));
    EXPECT_EQ(bar.notNowButton()->text(), QStringLiteral("Not Now"));
    EXPECT_EQ(bar.makeDefaultButton()->text(), QStringLiteral("Make Default"));
}

// Return, keypad Enter and Space typed while a control of the bar has the
// keyboard press that control: a key pressed on Not Now never makes the
// program the default. The default button is pressed only when the window
// hands it a key nothing else took (tested with the viewer window).
TEST(DefaultOfferBar, KeysPressTheFocusedControlAndTheDefaultIsPressedOnlyWhenAsked) {
    Appearance appearance;
    QWidget window;
    // The window owns the bar as its child, so the test never deletes it.
    auto* bar = new DefaultOfferBar(DefaultOfferFormat::jpeg, &appearance, &window);
    QSignalSpy yes(bar, &DefaultOfferBar::yes);
    QSignalSpy notNow(bar, &DefaultOfferBar::notNow);
    window.resize(700, bar->sizeHint().height());
    bar->resize(700, bar->sizeHint().height());
    window.show();
    QApplication::setActiveWindow(&window);
    // Window-level keys reach the focused control only while the window is active, so the test
    // stops here if activation fails.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    bar->notNowButton()->setFocus();
    // The keys go to the native window, not to the button, so that Qt's own focus routing picks
    // the receiver. The handle exists only once the window has been shown.
    QTest::keyClick(window.windowHandle(), Qt::Key_Return);
    QTest::keyClick(window.windowHandle(), Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(window.windowHandle(), Qt::Key_Space);
    // One press each for Return, keypad Enter and Space.
    EXPECT_EQ(notNow.count(), 3);
    EXPECT_EQ(yes.count(), 0);
    EXPECT_EQ(bar->defaultButton(), bar->makeDefaultButton());
    // Not Now still has the focus here, which shows that activateDefault ignores the focus and
    // presses Make Default itself.
    EXPECT_TRUE(bar->activateDefault());
    EXPECT_EQ(yes.count(), 1);
    bar->makeDefaultButton()->setEnabled(false);
    // With the default button disabled nothing is pressed: the call returns false and the count
    // stays at 1.
    EXPECT_FALSE(bar->activateDefault());
    EXPECT_EQ(yes.count(), 1);
}

TEST(DefaultOfferBar, DontAskAgainIsUnderlinedOnlyWhileHoveredAndDimsWhilePressed) {
    Appearance appearance;
    DefaultOfferBar bar(DefaultOfferFormat::jpeg, &appearance);
    bar.resize(700, bar.sizeHint().height());
    bar.show();
    BarLinkButton* link = bar.dontAskAgainButton();
    EXPECT_FALSE(link->showsUnderline());
    EXPECT_DOUBLE_EQ(link->textOpacity(), 1.0);

    // Hover is simulated with a hand-made event, so the real pointer's position doesn't matter.
    // sendEvent delivers at once and leaves ownership here, which is why the same event can be
    // sent again below.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), link->mapToGlobal(QPointF(2, 2)));
    QCoreApplication::sendEvent(link, &enter);
    EXPECT_TRUE(link->showsUnderline());
    // Holds the link in its pressed state without a full click, so the dimming can be read between
    // press and release.
    link->setDown(true);
    EXPECT_DOUBLE_EQ(link->textOpacity(), BarLinkButton::kPressedOpacity);
    link->setDown(false);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(link, &leave);
    EXPECT_FALSE(link->showsUnderline());

    // Drawn: the hovered link has more white (the underline) than the plain one.
    const auto whitePixels = [&] {
        // On a black ground every bright pixel comes from the link's own drawing.
        const QImage image = test::renderOn(*link, Qt::black);
        int count = 0;
        // Grey values run from 0 to 255; counting only those above 200 leaves out the fainter edge
        // pixels of the text.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) count += qGray(image.pixel(x, y)) > 200 ? 1 : 0;
        return count;
    };
    // Must be measured after the Leave event above and before the next Enter, or both counts would
    // show the hovered link.
    const int plain = whitePixels();
    QCoreApplication::sendEvent(link, &enter);
    EXPECT_GT(whitePixels(), plain);
}

TEST(DefaultOfferBar, IsOneAccessibleGroupWithAHeadingALinkAndButtons) {
    Appearance appearance;
    DefaultOfferBar bar(DefaultOfferFormat::gif, &appearance);
    bar.show();
    EXPECT_EQ(accessibleOf(&bar)->role(), QAccessible::Grouping);
    EXPECT_EQ(accessibleOf(bar.questionLabel())->role(), QAccessible::Heading);
    EXPECT_EQ(accessibleOf(bar.questionLabel())->text(QAccessible::Name), QStringLiteral("Open GIF files with Glimra?"));
    QAccessibleInterface* link = accessibleOf(bar.dontAskAgainButton());
    EXPECT_EQ(link->role(), QAccessible::Link);
    EXPECT_EQ(link->text(QAccessible::Name), QStringLiteral("Don't Ask Again"));
    QAccessibleInterface* make = accessibleOf(bar.makeDefaultButton());
    EXPECT_EQ(make->role(), QAccessible::Button);
    EXPECT_EQ(make->text(QAccessible::Name), QStringLiteral("Make Default"));

    // Assistive technology presses it like a click.
    QSignalSpy yes(&bar, &DefaultOfferBar::yes);
    // The signal count is read straight afterwards, so the press has to emit yes before doAction
    // returns.
    make->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(yes.count(), 1);
}

class UpdateBarTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so clock and sink must stay declared above
    // announcer, whose constructor receives them.
    UpdateBarTest() : announcer(clock, sink) {}

    test::ManualClock clock;
    RecordingSink sink;
    Announcer announcer;
    Appearance appearance;
};

TEST_F(UpdateBarTest, ShowsTheNotesLinkOnlyWithReleaseNotes) {
    UpdateBar bar(&appearance, &announcer);
    bar.resize(700, bar.sizeHint().height());
    // isVisible is false for any child of a hidden bar, so the bar has to be shown before the
    // checks on the link and buttons mean anything.
    bar.show();
    EXPECT_EQ(bar.messageLabel()->text(), QStringLiteral("A new version of Glimra is available."));
    // No notes address hides the link alone; Skip and Update stay. The same version with an
    // address, set below, brings the link back.
    bar.setState({QStringLiteral("2.0"), std::nullopt});
    EXPECT_FALSE(bar.notesLink()->isVisible());
    EXPECT_TRUE(bar.skipButton()->isVisible());
    EXPECT_TRUE(bar.updateButton()->isVisible());
    bar.setState({QStringLiteral("2.0"), QUrl(QStringLiteral("https://glimra.example/notes"))});
    EXPECT_TRUE(bar.notesLink()->isVisible());
    EXPECT_EQ(bar.notesLink()->text(), QStringLiteral("See what's new"));

    QSignalSpy notes(&bar, &UpdateBar::openNotesRequested);
    QSignalSpy skip(&bar, &UpdateBar::skipRequested);
    QSignalSpy update(&bar, &UpdateBar::updateRequested);
    QTest::mouseClick(bar.notesLink(), Qt::LeftButton);
    QTest::mouseClick(bar.skipButton(), Qt::LeftButton);
    QTest::mouseClick(bar.updateButton(), Qt::LeftButton);
    EXPECT_EQ(notes.count(), 1);
    EXPECT_EQ(skip.count(), 1);
    EXPECT_EQ(update.count(), 1);
}

TEST_F(UpdateBarTest, ReturnPressesTheFocusedControlAndTheDefaultIsUpdate) {
    UpdateBar bar(&appearance, &announcer);
    bar.setState({QStringLiteral("2.0"), QUrl(QStringLiteral("https://glimra.example/notes"))});
    bar.resize(700, bar.sizeHint().height());
    bar.show();
    QSignalSpy skip(&bar, &UpdateBar::skipRequested);
    QSignalSpy update(&bar, &UpdateBar::updateRequested);
    bar.skipButton()->setFocus();
    // Sent directly to the button, so unlike the default-offer test this one needs no active
    // window.
    QTest::keyClick(bar.skipButton(), Qt::Key_Return);
    EXPECT_EQ(skip.count(), 1);
    EXPECT_EQ(update.count(), 0);
    EXPECT_TRUE(bar.activateDefault());
    EXPECT_EQ(update.count(), 1);
}

TEST_F(UpdateBarTest, TheWindowsKeyboardWalkTakesTheFocusAndDrawsTheRingRoundItsStopOnly) {
    UpdateBar bar(&appearance, &announcer);
    bar.setState({QStringLiteral("2.0"), QUrl(QStringLiteral("https://glimra.example/notes"))});
    bar.resize(700, bar.sizeHint().height());
    bar.show();
    QApplication::setActiveWindow(&bar);
    bar.updateButton()->setFocus();
    // Activation and focus can arrive after the call returns, so the test waits up to two seconds
    // for them.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar.updateButton()->hasFocus(); }, 2000));
    EXPECT_EQ(bar.keyFocus(), HoverTool::updateBarUpdate);
    EXPECT_TRUE(bar.updateButton()->isSelected());

    // The walk's stop and Qt's own focus exclude each other. Naming Skip takes the focus off
    // Update, so keyFocus becomes empty, and the selection moves along with the ring.
    bar.setFocusedTool(HoverTool::updateBarSkip);
    EXPECT_EQ(bar.keyFocus(), std::nullopt);
    EXPECT_TRUE(bar.showsRing(bar.skipButton()));
    EXPECT_FALSE(bar.showsRing(bar.updateButton()));
    EXPECT_FALSE(bar.showsRing(bar.notesLink()));
    EXPECT_TRUE(bar.skipButton()->isSelected());
    EXPECT_FALSE(bar.updateButton()->isSelected());
    EXPECT_FALSE(bar.notesLink()->isSelected());

    bar.setFocusedTool(HoverTool::updateBarNotesLink);
    EXPECT_TRUE(bar.notesLink()->isSelected());
    EXPECT_FALSE(bar.skipButton()->isSelected());
    EXPECT_TRUE(accessibleOf(bar.notesLink())->state().selected);

    // The ring is drawn round the stop: the accent outline just outside it.
    bar.setFocusedTool(HoverTool::updateBarSkip);
    // The two grabs differ only in the walk's stop, so a changed pixel can be put down to the
    // ring.
    const QImage withRing = bar.grab().toImage();
    bar.setFocusedTool(std::nullopt);
    const QImage without = bar.grab().toImage();
    const QRect skip = bar.skipButton()->geometry();
    // Two pixels outside the button's left edge: with the edge at x = 300 the probe reads x = 298,
    // where the button itself draws nothing.
    const QPoint justLeft(skip.left() - 2, skip.center().y());
    EXPECT_NE(withRing.pixel(justLeft), without.pixel(justLeft));
    // The counter-check, three pixels beyond Update's right edge, has to look the same with and
    // without the ring round Skip.
    const QPoint farLeft(bar.updateButton()->geometry().right() + 3, bar.updateButton()->geometry().center().y());
    EXPECT_EQ(withRing.pixel(farLeft), without.pixel(farLeft));
}

TEST_F(UpdateBarTest, AnnouncesTheOfferAtOnceWhenItAppears) {
    // This sentence is still waiting when the bar is built, as the clock has not moved. The empty
    // sink below also shows that constructing the bar announces nothing; showing it does.
    announcer.announce(QStringLiteral("beach.jpg, 5 of 12"), false);
    UpdateBar bar(&appearance, &announcer);
    EXPECT_TRUE(sink.posted.isEmpty());
    bar.show();
    ASSERT_EQ(sink.posted, QStringList{UpdateBar::message()});
    // The sentence that was waiting is dropped, not spoken afterwards.
    clock.advance(1);
    EXPECT_EQ(sink.posted, QStringList{UpdateBar::message()});
}

TEST_F(UpdateBarTest, IsAnAccessibleGroupNamedUpdateAvailableWithALinkForTheNotes) {
    UpdateBar bar(&appearance, &announcer);
    bar.setState({QStringLiteral("2.0"), QUrl(QStringLiteral("https://glimra.example/notes"))});
    bar.show();
    EXPECT_EQ(accessibleOf(&bar)->role(), QAccessible::Grouping);
    EXPECT_EQ(accessibleOf(&bar)->text(QAccessible::Name), QStringLiteral("Update available"));
    EXPECT_EQ(accessibleOf(bar.messageLabel())->role(), QAccessible::Heading);
    EXPECT_EQ(accessibleOf(bar.notesLink())->role(), QAccessible::Link);
    EXPECT_EQ(accessibleOf(bar.notesLink())->text(QAccessible::Name), QStringLiteral("See what's new"));
    EXPECT_EQ(accessibleOf(bar.skipButton())->role(), QAccessible::Button);
    EXPECT_EQ(accessibleOf(bar.updateButton())->text(QAccessible::Name), QStringLiteral("Update"));
}

TEST_F(UpdateBarTest, FollowsTheSharedUpdateStateAndCarriesOutItsButtons) {
    test::TestPreferences preferences;
    QList<QUrl> opened;
    UpdateServices services;
    services.clock = &clock;
    services.preferences = &preferences.preferences();
    // Records the address instead of opening it. The list is captured by reference and so is
    // declared before the services and Updates that use it.
    services.openURL = [&opened](const QUrl& url) { opened.append(url); };
    Updates updates(services);
    UpdateBar bar(&appearance, &announcer);
    // From here on the bar gets its state through Updates; the test never calls setState itself.
    bindUpdateBar(bar, updates);
    bar.resize(700, bar.sizeHint().height());
    bar.show();

    updates.showBar(QStringLiteral("2.0"), QUrl(QStringLiteral("https://glimra.example/notes/2.0")));
    EXPECT_TRUE(bar.showsNotesLink());
    QTest::mouseClick(bar.notesLink(), Qt::LeftButton);
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://glimra.example/notes/2.0"))});
    // Without an updater in this build, Update does nothing and the bar stays.
    QTest::mouseClick(bar.updateButton(), Qt::LeftButton);
    EXPECT_EQ(updates.bar().version, QStringLiteral("2.0"));

    QTest::mouseClick(bar.skipButton(), Qt::LeftButton);
    // Skipping does two things: it resets the shared state to its empty default and stores 2.0 as
    // the skipped version.
    EXPECT_EQ(updates.bar(), UpdateBarState{});
    EXPECT_EQ(preferences->value(prefs::updateBarSkippedVersion), QStringLiteral("2.0"));
    // Offering 2.0 again matches the stored version, so the state stays empty. The 2.1 offer below
    // differs from it and is accepted.
    updates.showBar(QStringLiteral("2.0"), std::nullopt);
    EXPECT_EQ(updates.bar(), UpdateBarState{});
    updates.showBar(QStringLiteral("2.1"), std::nullopt);
    EXPECT_FALSE(bar.showsNotesLink());
    EXPECT_EQ(updates.bar().version, QStringLiteral("2.1"));
}

}  // namespace
}  // namespace glimra
