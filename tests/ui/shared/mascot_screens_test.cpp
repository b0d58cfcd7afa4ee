// The screens that show the mascot when there is no photo: the loading screen
// of a big open, the empty window with its recent folders, and the state panel
// the unreadable-photo screen is built on. A gallery of them in both
// appearances is written for people to look at (GLIMRA_SCREENSHOT_DIR).

#include "ui/shared/empty_state_view.h"
#include "ui/shared/loading_screen_view.h"
#include "ui/shared/tolo_state_panel.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "platform/defaults_store.h"
#include "platform/preferences.h"
#include "ui/shared/balanced_text.h"
#include "ui/shared/decorative_backdrop.h"
#include "ui/shared/dialog_button.h"
#include "ui/shared/mascot_art.h"
#include "ui/shared/system_colours.h"
#include "ui/shared/tolo_button.h"
#include "ui/shared/tolo_button_pair.h"
#include "ui/shared/tolo_walk_frames.h"
#include "ui/shared/tolo_walk_view.h"

#include "support/manual_clock.h"
#include "support/temp_dir.h"
#include "ui/shared/screenshot.h"

namespace glimra {
namespace {

// The real art, its walk frames and a hand-driven clock for the views under test. The order of the
// members matters: the frames are built from the art and the clock, so both must stand above them
// to be constructed first and destroyed last.
struct ArtFixture {
    MascotArt art;
    test::ManualClock clock;
    ToloWalkFrames frames{art, clock};
    // Hands out pointers into this fixture, so the fixture must be declared before the view that
    // uses them and outlive it.
    ToloStage::Services stage() { return {&art, &frames, &clock}; }
};

// ---- Loading screen ----

TEST(LoadingScreen, StageHeightFollowsWidthHeightAndTheCap) {
    // Each row makes another limit decide the height. The texts take 356 of the width: 350 leaves
    // less than nothing and gives 0, while 1200 leaves 844, far more than the cap of 340 needs. A
    // height of 300 gives 268, that is 32 less. The smallest of the limits wins, and a negative
    // result becomes 0.
    struct Case {
        double width, height, stage;
    };
    const Case cases[] = {
        {350, 900, 0},                          // no room beside the texts
        {1200, 900, 340},                       // the cap
        {900, 300, 268},                        // the height bound
        {700, 900, (700 - 356) / kWalkAspect},  // the width bound, about 287.8
        {100, 10, 0},                           // never below nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        EXPECT_NEAR(LoadingScreenView::stageHeight(c.width, c.height), c.stage, 1e-9);
    }
}

TEST(LoadingScreen, ProgressBarValueByStageAndTotal) {
    using S = ScanProgress::Stage;
    // A fraction of nullopt stands for a bar that cannot say how far it is.
    struct Case {
        ScanProgress value;
        std::optional<double> fraction;
    };
    // Listing has no fraction even when a total is given, as in the fifth row. Details divides the
    // last number by the total, so 40 of 100 is 0.4. A total of 0 counts as finished instead of
    // dividing by zero, and 140 of 100 is held at 1.0. Sorting and the first image show a full bar
    // although their last number is still 40.
    const Case cases[] = {
        {{S::listing, 120, std::nullopt, 0}, std::nullopt},
        {{S::details, 10, 0, 0}, 1.0},
        {{S::sorting, 100, 100, 40}, 1.0},
        {{S::firstImage, 100, 100, 40}, 1.0},
        {{S::listing, 100, 100, 0}, std::nullopt},
        {{S::details, 100, 100, 40}, 0.4},
        {{S::details, 100, 100, 140}, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.value.stage) << " " << c.value.done);
        EXPECT_EQ(loadingProgressFraction(c.value), c.fraction);
    }
}

// Drives one screen through the stages of an open. The checks follow each setValue directly, with
// no event loop run between them, so the screen has to update within the call.
TEST(LoadingScreen, FollowsTheOpensProgressAndCancels) {
    ArtFixture f;
    OpenProgress progress;
    QStringList spoken;
    // The announcement callback collects what would be spoken, so the test can check both the text
    // and that it comes once.
    LoadingScreenView::Services services{f.stage(), [&](const QString& text) { spoken.append(text); }};
    LoadingScreenView screen(&progress, nullptr, services);
    // The name is set before the screen is shown, and the single announcement checked below
    // already contains it.
    screen.setName(QStringLiteral("Holidays"));
    screen.resize(1000, 700);
    screen.show();
    EXPECT_EQ(spoken, QStringList{QStringLiteral("Loading Holidays")});
    EXPECT_EQ(screen.accessibleName(), QStringLiteral("Loading Holidays"));

    // Listing with no total: the count can only say how many were found, so there is no number
    // left to show.
    progress.setValue({ScanProgress::Stage::listing, 1200, std::nullopt, 0});
    EXPECT_EQ(screen.stageText()->text(), QStringLiteral("Reading \u201CHolidays\u201D. Big folders can take a moment."));
    EXPECT_EQ(screen.countText()->text(), formattedCount(1200) + QStringLiteral(" photos found"));
    EXPECT_FALSE(screen.leftText()->isVisible());
    // In Qt a progress bar whose minimum and maximum are both 0 shows a busy indicator instead of
    // a share.
    EXPECT_EQ(screen.progressBar()->maximum(), 0);  // moving bar

    // With 40 of 100 done, the count, the number left (100 - 40 = 60) and the bar (four tenths of
    // its steps) all have to come from the same value.
    progress.setValue({ScanProgress::Stage::details, 100, 100, 40});
    EXPECT_EQ(screen.countText()->text(), QStringLiteral("40 of 100 photos"));
    EXPECT_TRUE(screen.leftText()->isVisible());
    EXPECT_EQ(screen.leftText()->text(), QStringLiteral("60 left"));
    EXPECT_EQ(screen.progressBar()->value(), LoadingScreenView::kBarSteps * 4 / 10);
    EXPECT_EQ(screen.progressBar()->accessibleDescription(), QStringLiteral("40 of 100 photos"));

    // Even with a total known, the number left is hidden again once the details are read.
    progress.setValue({ScanProgress::Stage::sorting, 100, 100, 100});
    EXPECT_EQ(screen.stageText()->text(), QStringLiteral("Sorting\u2026"));
    EXPECT_FALSE(screen.leftText()->isVisible());

    // Beside a 340 pt stage, the column is 300 pt wide and everything lies inside the screen.
    EXPECT_EQ(screen.stage()->height(), 340);
    EXPECT_EQ(screen.stageText()->width(), 300);
    // QRect::right() is the last column inside the rectangle, one less than x plus width, so this
    // asks for at least 23 free columns between the stage and the text.
    EXPECT_GE(screen.stageText()->x(), screen.stage()->geometry().right() + 24);
    EXPECT_TRUE(screen.rect().contains(screen.cancelButton()->geometry()));

    // The spy has to exist before the click, since it records only signals emitted after it was
    // made.
    QSignalSpy cancel(&screen, &LoadingScreenView::cancelRequested);
    EXPECT_EQ(screen.cancelButton()->toolTip(), QStringLiteral("Cancel (Esc)"));
    QTest::mouseClick(screen.cancelButton(), Qt::LeftButton);
    EXPECT_EQ(cancel.count(), 1);
}

TEST(LoadingScreen, LongNamesTakeTwoLinesAtMostCutInTheMiddle) {
    QFont font;
    // A fixed pixel size keeps the font's size independent of the desktop's settings and the
    // screen's resolution.
    font.setPixelSize(13);
    // The name of 204 characters is far too long for two lines of 300, so the cut is certain to be
    // needed. The checks below want the sentence's opening and its last words kept, which puts the
    // ellipsis inside, not at the end.
    const QString sentence = progressStageText(true, QString(200, QLatin1Char('x')) + QStringLiteral(" end"),
                                               ScanProgress::Stage::listing);
    const QString cut = elidedToLines(sentence, font, 300, 2);
    EXPECT_LT(cut.size(), sentence.size());
    EXPECT_TRUE(cut.startsWith(QStringLiteral("Reading \u201C")));
    EXPECT_TRUE(cut.endsWith(QStringLiteral("take a moment.")));
    EXPECT_TRUE(cut.contains(QChar(0x2026)));
    // Measures the cut text with a real wrapping label, because its line breaks decide what the
    // user sees. The 2 extra pixels leave room for the label's own rounding.
    QLabel label(cut);
    label.setFont(font);
    label.setWordWrap(true);
    EXPECT_LE(label.heightForWidth(300), 2 * QFontMetrics(font).lineSpacing() + 2);
    // A short one stays whole.
    const QString shortSentence = progressStageText(true, QStringLiteral("Pics"), ScanProgress::Stage::listing);
    EXPECT_EQ(elidedToLines(shortSentence, font, 300, 2), shortSentence);
}

// ---- Empty-window screen ----

TEST(EmptyState, RowsAndCardSizeInBothLayouts) {
    struct Case {
        double width, height;
        int available;
        int rows;
        QSizeF card;
    };
    // Up to a width of 848 the card is narrow: 24 less than the window each way at most, each
    // further row adding 36 to its height. At 600 tall there are 576 to use, so four rows (589) do
    // not fit and three (553) do. From 849 the card has a fixed 801 x 441 whatever the height, and
    // nine folders still give four rows. A window of 10 x 10 gives an empty card, not a negative
    // one.
    const Case cases[] = {
        {848, 700, 4, 4, {824, 589}},
        {848, 600, 4, 3, {824, 553}},
        {848, 400, 4, 0, {824, 376}},
        {848, 900, 1, 1, {824, 481}},
        {848, 900, 2, 2, {824, 517}},
        {848, 900, 0, 0, {824, 480}},
        {848, 300, 0, 0, {824, 276}},
        {849, 300, 4, 4, {801, 441}},
        {1400, 900, 9, 4, {801, 441}},
        {10, 10, 4, 0, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << ", " << c.available);
        // The rows are worked out first, as the card's height depends on how many are shown.
        const int rows = EmptyStateView::rowsShown(c.available, c.width, c.height);
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(EmptyStateView::cardSize(c.width, c.height, rows), c.card);
    }
}

// Recent folders kept in a temporary store, with the disk replaced by two sets of paths: a folder
// exists unless it is in gone, and has photos unless it is in withoutPhotos. A test changes the
// sets at any point to decide what the next probe finds.
struct RecentsFixture {
    test::TempDir dir;
    DefaultsStore store{dir.file(QStringLiteral("defaults.json"))};
    Preferences preferences{store};
    test::ManualClock clock;
    QSet<QString> gone;
    QSet<QString> withoutPhotos;
    std::unique_ptr<RecentFolders> recents;

    // The callbacks hold this fixture's address, so it must stay where it was built. The recents
    // are declared last and so destroyed before the sets, the clock and the preferences they use.
    RecentsFixture() {
        RecentFolders::Services services;
        services.preferences = &preferences;
        services.clock = &clock;
        services.exists = [this](const QString& path) { return !gone.contains(path); };
        services.hasPhotos = [this](const QString& path) { return !withoutPhotos.contains(path); };
        recents = std::make_unique<RecentFolders>(services);
    }
};

// Counts or records what the screen asks of its window, so a test can tell that a dialog or folder
// was requested without one being opened.
struct ScreenFixture {
    ArtFixture art;
    RecentsFixture f;
    int panels = 0;
    int refreshes = 0;
    QStringList opened;

    EmptyStateView::Services services() {
        EmptyStateView::Services s;
        s.stage = art.stage();
        s.showOpenPanel = [this] { ++panels; };
        s.openFolder = [this](const QString& path) { opened.append(path); };
        s.refreshRecents = [this] { ++refreshes; };
        // A made-up home folder makes the shortened paths predictable: /home/me/Pictures is shown
        // as ~/Pictures on any machine.
        s.home = QStringLiteral("/home/me");
        return s;
    }
};

TEST(EmptyState, TitlesButtonAndListFollowDropAndEmptyFolder) {
    ScreenFixture s;
    // The folder remembered last comes first, so Family is row 0 and Trips row 1 below.
    s.f.recents->remember(QStringLiteral("/home/me/Pictures/Trips"), true);
    s.f.recents->remember(QStringLiteral("/home/me/Family"), true);
    EmptyStateView screen(s.f.recents.get(), nullptr, s.services());
    screen.resize(1100, 700);
    screen.show();
    // Focus inside a window only takes effect while it is active, and the check of the Open
    // button's focus further down depends on that.
    QApplication::setActiveWindow(&screen);
    EXPECT_EQ(s.refreshes, 1);
    EXPECT_EQ(screen.title(), QStringLiteral("Browse your photos"));
    EXPECT_EQ(screen.openButton()->text(), QStringLiteral("Open Photo or Folder"));
    EXPECT_EQ(screen.helpLines().size(), 2);
    ASSERT_EQ(screen.rows().size(), 2);
    EXPECT_EQ(screen.rows()[0]->name(), QStringLiteral("Family"));
    // The detail is the folder that holds the entry, not the entry itself: /home/me/Family lies
    // directly in the home folder, which leaves just the tilde.
    EXPECT_EQ(screen.rows()[0]->detail(), QStringLiteral("~"));
    EXPECT_EQ(screen.rows()[1]->detail(), QStringLiteral("~/Pictures"));
    EXPECT_EQ(screen.rows()[1]->toolTip(), QStringLiteral("/home/me/Pictures/Trips"));
    EXPECT_EQ(screen.rows()[1]->accessibleName(), QStringLiteral("Recent folder Trips, ~/Pictures"));
    EXPECT_TRUE(screen.recentHeader()->isVisible());
    EXPECT_EQ(screen.card()->size(), QSize(801, 441));
    EXPECT_EQ(screen.card()->accessibleName(), QStringLiteral("Drop a photo or folder here"));
    // The wide card: the stage at 385 pt and the column of 300 pt beside it, 36 pt apart.
    EXPECT_EQ(screen.stage()->height(), 385);
    // The 1 turns QRect::right(), the last column inside the stage, into the first column after
    // it; the 36 is the gap.
    EXPECT_EQ(screen.openButton()->x(), screen.stage()->geometry().right() + 1 + 36);

    // Return on a fresh screen opens the dialog: the Open button has the focus.
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen.openButton()->hasFocus(); }, 2000));
    QTest::keyClick(screen.openButton(), Qt::Key_Return);
    EXPECT_EQ(s.panels, 1);

    // While something is dragged over the window the title and help text change and the button,
    // header and rows disappear at once; only targetProgress takes time to reach 1.0, hence the
    // wait.
    screen.setTargeted(true);
    EXPECT_EQ(screen.title(), QStringLiteral("Drop to open"));
    EXPECT_EQ(screen.helpLines(),
              QStringList{QStringLiteral("Let go to browse this photo and the others in its folder.")});
    EXPECT_FALSE(screen.openButton()->isVisible());
    EXPECT_FALSE(screen.recentHeader()->isVisible());
    for (RecentFolderRow* row : screen.rows()) EXPECT_FALSE(row->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen.targetProgress() == 1.0; }, 2000));

    screen.setTargeted(false);
    // Set only after the drag has ended, so these checks see the empty folder's title and the
    // button shown again, not the drop texts.
    screen.setEmptyFolderName(QStringLiteral("Scans"));
    EXPECT_EQ(screen.title(), QStringLiteral("No photos or videos in \u201CScans\u201D"));
    EXPECT_EQ(screen.openButton()->text(), QStringLiteral("Open Another Folder"));
    EXPECT_TRUE(screen.openButton()->isVisible());
}

TEST(EmptyState, ReduceMotionSwitchesTheDropLookAtOnce) {
    ScreenFixture s;
    // The fourth trait is the one that reduces motion. The progress is then read straight after
    // setTargeted, with no wait, so a running animation would fail the check.
    Appearance reduced(AppearanceTraits{false, false, false, true});
    EmptyStateView screen(s.f.recents.get(), &reduced, s.services());
    screen.resize(900, 600);
    screen.show();
    screen.setTargeted(true);
    EXPECT_EQ(screen.targetProgress(), 1.0);
}

TEST(EmptyState, NarrowCardCutsRowsToTheHeight) {
    ScreenFixture s;
    // Five folders are more than the screen lists at all, and at this height only three rows fit:
    // 600 - 24 = 576 lies between the 553 of three rows and the 589 of four.
    for (int i = 1; i <= 5; ++i) s.f.recents->remember(QStringLiteral("/data/f%1").arg(i), true);
    EmptyStateView screen(s.f.recents.get(), nullptr, s.services());
    screen.resize(848, 600);
    screen.show();
    EXPECT_EQ(screen.card()->size(), QSize(824, 553));
    int shown = 0;
    // Counts visible rows rather than the size of the list, so rows that exist but are hidden do
    // not count.
    for (RecentFolderRow* row : screen.rows()) shown += row->isVisible() ? 1 : 0;
    EXPECT_EQ(shown, 3);
    // The mascot at 245 pt, or a little less where the texts run taller than
    // planned, so that the last row stays inside the card's padding.
    EXPECT_LE(screen.stage()->height(), 245);
    EXPECT_GT(screen.stage()->height(), 180);
    EXPECT_LE(screen.rows()[2]->geometry().bottom(), screen.card()->height() - 20);
    // Centred: the stage above the column.
    EXPECT_NEAR(screen.stage()->geometry().center().x(), screen.card()->width() / 2.0, 1);
    EXPECT_NEAR(screen.openButton()->geometry().center().x(), screen.card()->width() / 2.0, 1);
    // At 400 tall there is no room for any row, and the header has to go with them. The card takes
    // the 400 - 24 = 376 that are left.
    screen.resize(848, 400);
    EXPECT_EQ(screen.card()->height(), 376);
    EXPECT_FALSE(screen.recentHeader()->isVisible());
}

TEST(EmptyState, RecentRowsProbeThenOpenInTheirOwnWindow) {
    ScreenFixture s;
    const QString ready = QStringLiteral("/data/ready");
    const QString empty = QStringLiteral("/data/empty");
    const QString gone = QStringLiteral("/data/gone");
    // Remembered in reverse, since the latest comes first: ready is row 0, empty row 1 and gone
    // row 2.
    for (const QString& path : {gone, empty, ready}) s.f.recents->remember(path, true);
    // The set and the answer have to agree. The answer dims the row from the start, and the set
    // makes a later probe say the same.
    s.f.withoutPhotos.insert(empty);
    s.f.recents->applyAnswers({{empty, FolderAnswer::noPhotos}});
    auto screen = std::make_unique<EmptyStateView>(s.f.recents.get(), nullptr, s.services());
    screen->resize(1100, 700);
    screen->show();
    ASSERT_EQ(screen->rows().size(), 3);

    // A folder without photos is dimmed, says so and cannot be clicked.
    RecentFolderRow* emptyRow = screen->rows()[1];
    EXPECT_EQ(emptyRow->entry().path, empty);
    EXPECT_FALSE(emptyRow->isEnabled());
    EXPECT_EQ(emptyRow->detail(), QStringLiteral("No photos in this folder"));

    // A folder that is there opens after its probe answers, in this screen's window.
    QTest::mouseClick(screen->rows()[0], Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.opened == QStringList{ready}; }, 3000));

    // A folder deleted since opens nothing and drops out of the rows; the
    // keyboard, on the clicked row, goes to the Open button, so Return opens
    // the dialog.
    screen->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    // The folder disappears only now, after its row was built, so the row can still be clicked and
    // the probe is what finds it missing.
    s.f.gone.insert(gone);
    QTest::mouseClick(screen->rows()[2], Qt::LeftButton);
    ASSERT_TRUE(screen->rows()[2]->hasFocus());
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->rows().size() == 2; }, 3000));
    EXPECT_EQ(s.opened, QStringList{ready});
    // Only the row goes. The entry stays in the list, marked with the time since when it is
    // missing.
    EXPECT_TRUE(s.f.recents->entries().at(2).missingSince.has_value());
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), screen->openButton());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(s.panels, 1);

    // The window closed while the probe ran: nothing opens anywhere. (The folder
    // did not answer last time, so its answer now shows as a change.)
    s.f.recents->applyAnswers({{ready, FolderAnswer::unanswered}});
    QSignalSpy answered(s.f.recents.get(), &RecentFolders::unansweredChanged);
    QTest::mouseClick(screen->rows()[0], Qt::LeftButton);
    // Destroys the screen between the click and the probe's answer. The spy watches the recents,
    // which belong to the fixture and outlive the screen, so the answer can still be waited for.
    screen.reset();
    ASSERT_TRUE(answered.wait(3000));
    // Still the single entry from the first click: the second probe found the folder but had no
    // screen left to open it in.
    EXPECT_EQ(s.opened, QStringList{ready});
}

// ---- State panel ----

TEST(ToloStatePanel, SideAndStackedLayouts) {
    ArtFixture a;
    auto* button = new ToloButton(ToloButtonStyle::secondary, QStringLiteral("Show in Folder"));
    ToloStatePanel panel(ToloState::errorClose, 235, ToloLayout::left, 420, QStringLiteral("Title"),
                         QStringLiteral("A message"), button, a.stage());
    // The expected heights come from the picture's own proportions, so new art with another shape
    // does not break the test.
    const QSizeF own = *a.art.size(QStringLiteral("Tolo-ErrorClose"));
    const double aspect = own.width() / own.height();
    // Side by side from 620 pt, the stage growing with the width up to its height.
    EXPECT_DOUBLE_EQ(panel.sideStageHeight(560), (560 - 376) / aspect);
    EXPECT_DOUBLE_EQ(panel.sideStageHeight(2000), 235);
    EXPECT_DOUBLE_EQ(panel.sideStageHeight(300), 0);
    // 619 and 620 lie on either side of the switch, and the same panel is resized across it, so
    // the layout must change on a live widget.
    panel.resize(619, 700);
    panel.show();
    EXPECT_FALSE(panel.isRow());
    EXPECT_EQ(panel.stage()->height(), 200);  // stacked, at most 200 outside the top layout
    EXPECT_LT(panel.stage()->geometry().bottom(), panel.titleText()->y());
    panel.resize(620, 700);
    EXPECT_TRUE(panel.isRow());
    EXPECT_EQ(panel.stage()->height(), int(std::lround(std::min((620 - 376) / aspect, 235.0))));
    EXPECT_LT(panel.stage()->geometry().right(), panel.titleText()->x());
    EXPECT_GE(panel.stage()->x(), 40);

    // The top layout always stacks, its stage growing with the height up to its own.
    ToloStatePanel top(ToloState::errorClose, 235, ToloLayout::top, 420, QStringLiteral("Title"),
                       QStringLiteral("A message"), nullptr, a.stage());
    // The height is held between 120 and the stage's own 235: 1000 reaches the upper end, 100 the
    // lower, and 380 falls between them with 200.
    EXPECT_DOUBLE_EQ(top.stackedStageHeight(1000), 235);
    EXPECT_DOUBLE_EQ(top.stackedStageHeight(380), 200);
    EXPECT_DOUBLE_EQ(top.stackedStageHeight(100), 120);
    top.resize(1200, 800);
    top.show();
    EXPECT_FALSE(top.isRow());

    // Without the picture the side layout counts with 0.85.
    test::TempDir none;
    // An empty folder in place of the art, so no picture can give the proportions. Only the art is
    // replaced; the frames and clock are the working ones.
    MascotArt missing(none.path());
    ToloStatePanel bare(ToloState::errorClose, 235, ToloLayout::right, 420, QStringLiteral("Title"),
                        QStringLiteral("A message"), nullptr, {&missing, &a.frames, &a.clock});
    EXPECT_DOUBLE_EQ(bare.sideStageHeight(560), (560 - 376) / 0.85);
    bare.resize(700, 500);
    bare.show();
    EXPECT_TRUE(bare.isRow());
    // Mirrored: the texts first, then the stage.
    EXPECT_GT(bare.stage()->x(), bare.titleText()->geometry().right());
}

// ---- Gallery ----

void saveBothScales(QWidget& window, const QString& name) {
    for (const qreal ratio : {1.0, 2.0}) {
        QImage image((QSizeF(window.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        // With the ratio set, painting uses the window's own coordinates and fills the larger
        // image. Without it the window would cover only the top left quarter at the scale of 2.
        image.setDevicePixelRatio(ratio);
        window.render(&image);
        test::saveScreenshot(image, name + (ratio > 1 ? QStringLiteral("@2x") : QString()));
    }
}

TEST(MascotScreensGallery, LoadingAndEmptyScreensInBothAppearances) {
    // Checked first, so an ordinary run neither builds the windows nor waits for the mascot's
    // frames.
    if (qEnvironmentVariable("GLIMRA_SCREENSHOT_DIR").isEmpty()) GTEST_SKIP() << "no screenshot folder";
    for (const bool dark : {false, true}) {
        const QString look = dark ? QStringLiteral("dark") : QStringLiteral("light");
        Appearance appearance(AppearanceTraits{dark, false, false, false});
        QPalette palette;
        palette.setColor(QPalette::Window, dark ? SystemColours::darkSurface() : lightGround());

        // Progress, appearance and palette are declared before the window, so they outlive it and
        // the view it owns as its child.
        OpenProgress progress;
        // A partly filled bar for the picture: 7420 of 20000 is about 37 percent.
        progress.setValue({ScanProgress::Stage::details, 20000, 20000, 7420});
        QWidget loadingWindow;
        loadingWindow.setPalette(palette);
        loadingWindow.setAutoFillBackground(true);
        loadingWindow.resize(1100, 700);
        auto* loading = new LoadingScreenView(&progress, &appearance, LoadingScreenView::Services{}, &loadingWindow);
        loading->setName(QStringLiteral("Camera Roll 2019-2024"));
        loading->setGeometry(loadingWindow.rect());
        loadingWindow.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&loadingWindow));
        // The mascot is there as soon as its first picture is.
        const auto* walk = loading->stage()->findChild<ToloWalkView*>();
        ASSERT_NE(walk, nullptr);
        // The frames arrive some time after the window is shown. Rendering before the first one
        // would save a screen without its mascot.
        ASSERT_TRUE(QTest::qWaitFor([&] { return walk->frameCount() > 0; }, 10000));
        saveBothScales(loadingWindow, QStringLiteral("loading-screen-") + look);

        RecentsFixture f;
        f.recents->remember(QDir::homePath() + QStringLiteral("/Pictures/Trips"), true);
        f.recents->remember(QDir::homePath() + QStringLiteral("/Pictures/Family"), true);
        // One size for each layout: 1100 is wide enough for the mascot beside the texts, while 700
        // is below the switch at 849 and stacks them.
        for (const QSize size : {QSize(1100, 700), QSize(700, 760)}) {
            QWidget emptyWindow;
            emptyWindow.setPalette(palette);
            emptyWindow.setAutoFillBackground(true);
            emptyWindow.resize(size);
            EmptyStateView::Services services = EmptyStateView::Services::standard();
            // Without this callback the screen asks for no refresh, so the picture shows the two
            // folders remembered above whether or not they exist on this machine.
            services.refreshRecents = nullptr;
            auto* empty = new EmptyStateView(f.recents.get(), &appearance, services, &emptyWindow);
            empty->setGeometry(emptyWindow.rect());
            emptyWindow.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&emptyWindow));
            // The width in the name keeps the two layouts from overwriting each other, as in
            // empty-window-dark-1100 and empty-window-dark-700.
            saveBothScales(emptyWindow, QStringLiteral("empty-window-%1-%2").arg(look).arg(size.width()));
        }
    }
}

}  // namespace
}  // namespace glimra
