// The viewer view's composition: which content shows, the room kept for the
// bars, and the canvas's picture (own size, fitted, turned, over its backdrop).

#include "ui/viewer/viewer_test_support.h"

#include <QFile>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "media/transparent_backdrop_mode.h"
#include "platform/announcer.h"
#include "ui/shared/screenshot.h"
#include "ui/shared/dialog_button.h"
#include "ui/shared/empty_state_view.h"
#include "ui/shared/loading_screen_view.h"
#include "ui/shared/system_colours.h"
#include "ui/shared/tolo_button.h"
#include "ui/viewer/bottom_bar.h"
#include "ui/viewer/filmstrip.h"
#include "ui/viewer/no_results_view.h"
#include "ui/viewer/root_view.h"

namespace glimra {
namespace {

using test::ViewerTest;

// The fixture adds one way to read the canvas's pixels apart from the rest of the window, so the
// tests below can compute where a photo must lie and probe single points there.
class ViewerViewTest : public ViewerTest {
protected:
    // The canvas as painted, over a ground colour the photos never use.
    QImage paintedCanvas() {
        // Pending layout and updates run first, because the image takes its size from the canvas
        // as it is at this moment.
        QCoreApplication::processEvents();
        QImage image(view->canvas()->size(), QImage::Format_RGB32);
        image.fill(kGround);
        // DrawChildren without DrawWindowBackground keeps Qt from filling the widget's background
        // first, so a pixel that no photo or backdrop covers keeps kGround.
        view->canvas()->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }
    // Opaque green. The alpha byte must be ff, since pixel() on an RGB32 image returns opaque
    // values and the tests compare them whole.
    static constexpr QRgb kGround = 0xff00ff00;
};

// Walks one view through its states. contentState() is read straight after a change to the model,
// while the visibility of the widgets is waited for with settle, because it follows later.
TEST_F(ViewerViewTest, ContentStateFollowsTheModel) {
    makeView(true);
    EXPECT_EQ(view->contentState(), ViewerView::ContentState::blank);  // the window is being set up
    view->setHoldsBlank(false);
    EXPECT_EQ(view->contentState(), ViewerView::ContentState::emptyState);
    model->setAwaitingOpen(true);
    EXPECT_EQ(view->contentState(), ViewerView::ContentState::blank);
    model->setAwaitingOpen(false);

    photos.add("/p/a.jpg", {});
    list({"/p/a.jpg"}, 0);
    ASSERT_TRUE(settle([&] { return view->canvas()->isVisible(); }));
    EXPECT_EQ(view->contentState(), ViewerView::ContentState::canvas);

    // The loading screen replaces everything else once it shows.
    model->beginLoading();
    // The loading screen is held back for this delay; moving the test clock by exactly that much
    // is enough to bring it up.
    clock.advance(ViewerModel::kLoadingShowDelay);
    EXPECT_EQ(view->contentState(), ViewerView::ContentState::loadingScreen);
    ASSERT_TRUE(settle([&] { return !view->canvas()->isVisible(); }));
}

// A search that matches nothing says so in the content area, repeating what
// was typed, in the appearance's colours; clearing it brings the photo back.
TEST_F(ViewerViewTest, ASearchThatMatchesNothingShowsNoResults) {
    photos.add("/p/a.jpg", {});
    photos.add("/p/b.jpg", {});
    list({"/p/a.jpg", "/p/b.jpg"}, 0);
    makeView();
    ASSERT_TRUE(shows("/p/a.jpg"));
    // Both appearances run on the same view, so each round has to end with the search cleared and
    // the canvas back, or the next one would find the panel already up.
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        appearance.setTraits(AppearanceTraits{.dark = dark, .reduceMotion = true});
        model->setSearchText(QStringLiteral("zebra"));
        ASSERT_TRUE(settle([&] { return view->noResultsView() && view->noResultsView()->isVisible(); }));
        EXPECT_EQ(view->contentState(), ViewerView::ContentState::noResults);
        EXPECT_FALSE(view->canvas()->isVisible());
        // Typing on keeps the line in step with the search.
        model->setSearchText(QStringLiteral("zebras"));
        // The panel is already visible here, so its visibility says nothing about the new text;
        // the wait is for the message itself.
        ASSERT_TRUE(settle([&] { return view->noResultsView()->message().contains(QStringLiteral("zebras")); }));
        EXPECT_EQ(view->noResultsView()->message(), QStringLiteral("No photos in this folder match “zebras”."));
        EXPECT_EQ(view->noResultsView()->geometry(), view->canvas()->geometry());

        // The three parts are drawn one under the other, centred, in the label colour.
        QCoreApplication::processEvents();
        const QImage shot = view->grab().toImage();
        test::saveScreenshot(shot, QStringLiteral("no-results-%1").arg(dark ? "dark" : "light"));
        const NoResultsView::Layout parts = view->noResultsView()->layout();
        EXPECT_LT(parts.symbol.bottom(), parts.title.top());
        EXPECT_LT(parts.title.bottom(), parts.message.top());
        EXPECT_NEAR(parts.title.center().x(), view->noResultsView()->width() / 2.0, 1);
        const QColor ground = SystemColours::windowBackground(appearance.traits());
        // Tells whether anything is drawn in a part. The layout's rectangles are relative to the
        // no-results view, so they are moved by its position into the window's coordinates before
        // the picture is read.
        const auto inked = [&](const QRectF& area) {
            const QRect r = area.toRect().translated(view->noResultsView()->pos());
            // The grab is in device pixels and the layout in logical ones: at a ratio of 2,
            // logical x 100 is read at pixel 200.
            const double scale = double(shot.width()) / view->width();
            for (int y = r.top(); y <= r.bottom(); ++y) {
                for (int x = r.left(); x <= r.right(); ++x) {
                    const QColor pixel = shot.pixelColor(int(x * scale), int(y * scale));
                    // Text is drawn toward the label's colour: dark on light, light on dark.
                    if (dark ? pixel.lightness() > ground.lightness() + 80 : pixel.lightness() < ground.lightness() - 80) {
                        // One pixel at least 81 lightness levels (of 255) from the ground is
                        // enough, so faint smoothing at the edges alone does not count as drawn.
                        return true;
                    }
                }
            }
            return false;
        };
        EXPECT_TRUE(inked(parts.symbol));
        EXPECT_TRUE(inked(parts.title));
        EXPECT_TRUE(inked(parts.message));

        model->setSearchText(QString());
        ASSERT_TRUE(settle([&] { return view->canvas()->isVisible(); }));
        EXPECT_FALSE(view->noResultsView()->isVisible());
    }
}

TEST_F(ViewerViewTest, TheEmptyWindowAndLoadingScreensTakeTheContentsPlace) {
    int panels = 0;
    // The view is built by hand here because the open-panel callback has to be in the services
    // before the constructor receives them.
    ViewerViewServices services = viewServices();
    services.showOpenPanel = [&] { ++panels; };
    view = std::make_unique<ViewerView>(model.get(), false, services, &appearance);
    view->resize(kWidth, kHeight);
    view->show();
    ASSERT_TRUE(settle([&] { return view->emptyScreen() && view->emptyScreen()->isVisible(); }));
    EXPECT_EQ(view->emptyScreen()->geometry(), view->canvas()->geometry());
    view->emptyScreen()->openButton()->click();
    EXPECT_EQ(panels, 1);

    model->beginLoading();
    clock.advance(ViewerModel::kLoadingShowDelay);
    ASSERT_TRUE(settle([&] { return view->loadingScreen() && view->loadingScreen()->isVisible(); }));
    EXPECT_FALSE(view->emptyScreen()->isVisible());
    EXPECT_EQ(view->loadingScreen()->geometry(), view->canvas()->geometry());
    // Cancel ends the open and the screen goes.
    view->loadingScreen()->cancelButton()->click();
    // The model ends the loading within the click itself, while the screen only goes at a later
    // update, hence the settle that follows. The list is still empty, so the empty window's screen
    // comes back.
    EXPECT_EQ(model->loading().phase, LoadingState::Phase::done);
    ASSERT_TRUE(settle([&] { return !view->loadingScreen()->isVisible(); }));
    EXPECT_TRUE(view->emptyScreen()->isVisible());
}

// The screen says "Loading …" as it appears, and a sentence that was waiting
// to be spoken (a file just moved to the Bin) is still spoken in its time.
TEST_F(ViewerViewTest, TheLoadingScreenSpeaksWithoutDroppingASentenceStillWaiting) {
    // The announcer is shared, so it is put on the test's clock here and back on the system clock
    // at the end. The list of spoken sentences is shared too and is emptied before it is counted.
    sharedAnnouncer().setClock(clock);
    sharedAnnouncer().setSink(test::spokenSentences());
    test::spokenSentences().posted.clear();
    makeView();
    model->beginLoading();
    // Stops 0.2 s short of the screen's appearance, so that the other sentence is still waiting to
    // be spoken when the screen announces itself.
    clock.advance(ViewerModel::kLoadingShowDelay - 0.2);
    announce(QStringLiteral("Moved to Bin"));
    clock.advance(0.2);
    ASSERT_TRUE(settle([&] { return view->loadingScreen() && view->loadingScreen()->isVisible(); }));
    // A reference, not a copy: the sentence spoken after the next clock step shows up in it as
    // well.
    const QStringList& posted = test::spokenSentences().posted;
    // Exactly one sentence shows that the loading text did not wait its turn and that the other
    // has not been spoken yet.
    ASSERT_EQ(posted.size(), 1) << posted.join(u'|').toStdString();
    EXPECT_TRUE(posted[0].startsWith(QStringLiteral("Loading"))) << posted[0].toStdString();
    clock.advance(Announcer::kCoalesceSeconds);
    EXPECT_EQ(posted.mid(1), QStringList{QStringLiteral("Moved to Bin")});
    sharedAnnouncer().setClock(systemClock());
}

TEST_F(ViewerViewTest, RoomKeptForTheBottomBars) {
    makeView();
    const struct Case {
        const char* name;
        QStringList files;
        bool slideshow;
        double height;
    } cases[] = {
        {"no file", {}, false, 0},
        {"one file: status row", {"/p/a.jpg"}, false, ViewerView::kStatusRowHeight},
        {"a folder: status row and filmstrip", {"/p/a.jpg", "/p/b.jpg"}, false, ViewerView::kBottomBarHeight},
        {"slideshow", {"/p/a.jpg", "/p/b.jpg"}, true, 0},
    };
    // The cases share one view, so each sets both the list and the slideshow flag. The last has
    // the same two files as the one before it, which leaves the slideshow as the sole cause of the
    // height 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        list(c.files, 0);
        ViewerModelTestAccess::setSlideshow(*model, c.slideshow);
        EXPECT_EQ(view->bottomBarHeight(), c.height);
        EXPECT_EQ(view->bottomInset(), c.height);
        // Without a file the canvas is not the content shown, so its height is checked for the
        // other cases only.
        if (!c.files.isEmpty()) {
            ASSERT_TRUE(settle([&] { return view->canvas()->height() == int(kHeight - c.height); }));
        }
    }
}

// Each part repaints only what changed in it; what is on screen (the window's
// backing store) must still match a fresh paint of the whole window after each
// change: a part left out shows as a stale region.
TEST_F(ViewerViewTest, WhatIsOnScreenMatchesAFreshPaintAfterEachChange) {
    // Files that exist: a step drops the ones that went away.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QStringList files;
    // One flat colour per file, so a region left over from the previous photo differs from the
    // fresh paint.
    const QColor colours[] = {Qt::red, Qt::darkGreen, Qt::blue, Qt::gray};
    for (const QString& name : {"a.jpg", "bb.jpg", "ccc.jpg", "dddd.jpg"}) {
        const QString path = folder.filePath(name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The colour's index is the number of files added so far, so the append has to come after
        // this call: the first file reads index 0, red.
        photos.add(path, {QSize(1600, 1200), colours[files.size()]});
        files.append(path);
    }
    // The last file is the unreadable one; a step back from the first wraps round to it.
    photos.setFails(files[3]);
    list(files, 0);
    makeView();
    // grabWindow reads the window from the screen, so the window must really be exposed before
    // anything is compared.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    ASSERT_TRUE(shows(files[0]));
    // The arrows show for a pointer over the photo.
    view->pointerMoved(QPointF(300, 300));
    QImage onScreen;
    QImage fresh;
    // grabWindow gives what was painted piece by piece, grab() paints the whole widget again. Both
    // become RGB32, as images of different formats never compare equal. They live outside the
    // lambda so that a mismatch can be saved.
    const auto screenIsCurrent = [&] {
        onScreen = view->screen()->grabWindow(view->winId()).toImage().convertToFormat(QImage::Format_RGB32);
        fresh = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
        return onScreen == fresh;
    };
    // The changes build on each other and their order matters. The two steps around the unreadable
    // photo start from files[0], wrap to files[3] and return, and the last step then lands on
    // files[1]. Where done is simply true, the screen comparison does the waiting.
    const struct Change {
        const char* name;
        std::function<void()> apply;
        std::function<bool()> done;
    } changes[] = {
        {"the next photo", [&] { model->step(+1); }, [&] { return view->shownURL() == files[1]; }},
        {"the third photo", [&] { model->step(+1); }, [&] { return view->shownURL() == files[2]; }},
        {"back to the first", [&] { model->selectFile(files[0]); }, [&] { return view->shownURL() == files[0]; }},
        {"dark appearance", [&] { appearance.setTraits(AppearanceTraits{.dark = true, .reduceMotion = true}); },
         [] { return true; }},
        {"slideshow", [&] { ViewerModelTestAccess::setSlideshow(*model, true); }, [] { return true; }},
        {"slideshow ended", [&] { ViewerModelTestAccess::setSlideshow(*model, false); }, [] { return true; }},
        {"a translucent window", [&] { view->setWindowComposited(true); }, [&] { return view->drawsTranslucent(); }},
        // The dark window dims what shows through while it has no picture.
        {"back onto a photo that cannot be read", [&] { model->step(-1); }, [&] { return view->showsLoadFailure(); }},
        {"on from it", [&] { model->step(+1); }, [&] { return view->shownURL() == files[0]; }},
        // The filmstrip's selection and scroll animate.
        {"a step with motion",
         [&] {
             // reduceMotion is left off, and set before the step, so that this step is the one
             // that animates.
             appearance.setTraits(AppearanceTraits{.dark = true});
             model->step(+1);
         },
         [&] {
             // Both animations must have ended, or the two pictures could be taken at different
             // moments of the movement.
             const Filmstrip* strip = view->bottomBar()->filmstrip();
             return view->shownURL() == files[1] && strip->selectionProgress() == 1 && !strip->scrollAnimating();
         }},
    };
    // A match before the first change makes sure that a later mismatch belongs to the change named
    // in the trace.
    ASSERT_TRUE(QTest::qWaitFor(screenIsCurrent, 5000));
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        change.apply();
        ASSERT_TRUE(settle(change.done));
        const bool current = QTest::qWaitFor(screenIsCurrent, 5000);
        // The pictures are saved before the assertion, which leaves the test when it fails.
        if (!current) {
            test::saveScreenshot(onScreen, QStringLiteral("stale-on-screen"));
            test::saveScreenshot(fresh, QStringLiteral("stale-fresh"));
        }
        ASSERT_TRUE(current);
    }
}

TEST_F(ViewerViewTest, ASmallPhotoShowsAtItsOwnSizeAndALargeOneFitted) {
    photos.add("/p/small.png", {QSize(320, 200), Qt::red});
    photos.add("/p/large.jpg", {QSize(6000, 4000), Qt::blue});
    list({"/p/small.png"}, 0);
    makeView();
    ASSERT_TRUE(shows("/p/small.png"));
    // Canvas 1100 x 716: the small photo copied pixel for pixel in the middle.
    QImage painted = paintedCanvas();
    test::saveScreenshot(painted, "canvas-small");
    // Centred: (1100 - 320) / 2 = 390 and (716 - 200) / 2 = 258. bottomRight() is the last pixel
    // inside, (709, 457), so one step further is already ground.
    const QRect small(390, 258, 320, 200);
    EXPECT_EQ(painted.pixel(small.topLeft()), QColor(Qt::red).rgb());
    EXPECT_EQ(painted.pixel(small.bottomRight()), QColor(Qt::red).rgb());
    EXPECT_EQ(painted.pixel(small.topLeft() - QPoint(1, 1)), kGround);
    EXPECT_EQ(painted.pixel(small.bottomRight() + QPoint(1, 1)), kGround);

    list({"/p/large.jpg"}, 0);
    ASSERT_TRUE(shows("/p/large.jpg"));
    painted = paintedCanvas();
    test::saveScreenshot(painted, "canvas-large");
    // Height-limited: 1074 x 716, centred.
    EXPECT_EQ(painted.pixel(14, 358), QColor(Qt::blue).rgb());
    // 716 / 4000 = 0.179 and 6000 x 0.179 = 1074, which leaves 13 at each side: the photo covers x
    // 13 to 1086. The probes keep a pixel or more away from the edges.
    EXPECT_EQ(painted.pixel(1085, 358), QColor(Qt::blue).rgb());
    EXPECT_EQ(painted.pixel(11, 358), kGround);
    EXPECT_EQ(painted.pixel(1088, 358), kGround);
}

TEST_F(ViewerViewTest, TheRotationPreviewTurnsTheFittedPhoto) {
    photos.add("/p/wide.jpg", {QSize(4000, 1000), Qt::red});
    list({"/p/wide.jpg"}, 0);
    makeView();
    ASSERT_TRUE(shows("/p/wide.jpg"));
    // One quarter turn. Unturned, the photo would be 1100 x 275 at y 220.5 to 495.5, so the probes
    // at y 5 and 710 would hit ground and the one at (400, 358) red.
    ViewerModelTestAccess::setRotation(*model, 1);
    // Turned, it is 1000 wide and 4000 high: fitted at 0.179 in 716 high.
    const QRectF fitted = view->fittedImageRect(canvas());
    EXPECT_NEAR(fitted.width(), 179, 1);
    EXPECT_NEAR(fitted.height(), 716, 1e-9);
    const QImage painted = paintedCanvas();
    test::saveScreenshot(painted, "canvas-turned");
    EXPECT_EQ(painted.pixel(550, 5), QColor(Qt::red).rgb());
    EXPECT_EQ(painted.pixel(550, 710), QColor(Qt::red).rgb());
    EXPECT_EQ(painted.pixel(400, 358), kGround);
}

TEST_F(ViewerViewTest, ATransparentPhotoShowsTheCheckerboardUnlessSwitchedOff) {
    // The last argument makes half of the picture clear. Centred, the 600-pixel square covers x
    // 250 to 850, so x 400 lies in the red half and x 700 in the clear one.
    photos.add("/p/clear.png", {QSize(600, 600), Qt::red, true});
    list({"/p/clear.png"}, 0);
    makeView();
    ASSERT_TRUE(shows("/p/clear.png"));
    ASSERT_TRUE(view->transparency()->hasTransparency);
    EXPECT_TRUE(view->showsTransparencyBackdrop());
    QImage painted = paintedCanvas();
    test::saveScreenshot(painted, "canvas-checker");
    // The clear half (x 550...850) is covered by the checkerboard.
    const QRgb behind = painted.pixel(700, 300);
    EXPECT_NE(behind, kGround);
    EXPECT_EQ(painted.pixel(400, 300), QColor(Qt::red).rgb());

    preferences->set(prefs::transparentBackdrop, QStringLiteral("none"));
    ASSERT_TRUE(settle([&] { return model->transparentBackdrop() == TransparentBackdropMode::off; }));
    EXPECT_FALSE(view->showsTransparencyBackdrop());
    painted = paintedCanvas();
    // With the backdrop off the canvas paints nothing behind the clear half, so the ground shows
    // through.
    EXPECT_EQ(painted.pixel(700, 300), kGround);
}

TEST_F(ViewerViewTest, TheSpinnerTurnsUntilThePhotoArrives) {
    photos.add("/p/slow.jpg", {});
    photos.hold("/p/slow.jpg");
    list({"/p/slow.jpg"}, 0);
    makeView();
    view->show();
    ASSERT_TRUE(settle([&] { return view->canvas()->spinning(); }));
    // The spy is set up while the photo is still held, so it cannot miss the paint that follows
    // the release.
    QSignalSpy painted(view.get(), &ViewerView::photoPainted);
    photos.release("/p/slow.jpg");
    ASSERT_TRUE(shows("/p/slow.jpg"));
    // The signal comes with the paint, which may be later than the moment the photo counts as
    // shown.
    ASSERT_TRUE(settle([&] { return painted.count() == 1; }));
    EXPECT_EQ(painted.at(0).at(0).toString(), "/p/slow.jpg");
    EXPECT_FALSE(view->canvas()->spinning());
}

TEST_F(ViewerViewTest, ThePhotoDragsOutOnlyAtRestAtZoomOne) {
    photos.add("/p/a.jpg", {});
    list({"/p/a.jpg"}, 0);
    makeView();
    EXPECT_FALSE(view->dragOutEnabled());  // nothing shown yet
    ASSERT_TRUE(shows("/p/a.jpg"));
    EXPECT_TRUE(view->dragOutEnabled());
    EXPECT_EQ(view->dragOutURL(), "/p/a.jpg");
    EXPECT_EQ(view->hoverCursor(), Qt::ArrowCursor);
    view->zoomTo(2, QPointF(600, 300), canvas(), false);
    EXPECT_FALSE(view->dragOutEnabled());
    EXPECT_EQ(view->hoverCursor(), Qt::OpenHandCursor);
    view->zoomTo(1, QPointF(), canvas(), false);
    EXPECT_TRUE(view->dragOutEnabled());
}

TEST_F(ViewerViewTest, TheRootViewShowsOneCardPerQuestion) {
    int made = 0;
    // The factory is static and captures a local counter by reference, so it has to be cleared
    // before the test ends.
    RootView::setDialogCardFactory([&](const DialogSpec&, std::function<void()>, QWidget* parent) {
        ++made;
        return new QWidget(parent);
    });
    RootView root(model.get(), false, viewServices(), &appearance);
    root.resize(kWidth, kHeight);
    EXPECT_EQ(root.dialogCard(), nullptr);

    DialogSpec question;
    question.title = QStringLiteral("Rename?");
    model->setDialog(question);
    ASSERT_NE(root.dialogCard(), nullptr);
    EXPECT_EQ(root.dialogCard()->geometry(), root.rect());
    QWidget* first = root.dialogCard();
    // The same question keeps its card; a new one replaces it.
    model->setDialog(question);
    EXPECT_EQ(root.dialogCard(), first);
    // An empty spec is still a question of its own, different from the first, and so gets a card.
    model->setDialog(DialogSpec{});
    EXPECT_NE(root.dialogCard(), first);
    // Three questions were set but two cards made: the repeated one did not reach the factory.
    EXPECT_EQ(made, 2);

    // Closing through the view clears the model's question as well as the card.
    root.closeDialog();
    EXPECT_FALSE(model->dialog());
    EXPECT_EQ(root.dialogCard(), nullptr);
    RootView::setDialogCardFactory({});
}

}  // namespace
}  // namespace glimra
