// Which commands may run, the info panel and backdrop toggles, the zoom steps,
// and the keyboard stops of a window with the actions they carry out.

#include <QSignalSpy>

#include "model_test_support.h"
#include "platform/preferences.h"

namespace glimra {
namespace {

using Access = ViewerModelTestAccess;
using test::ModelTest;
using ListState = ViewerModel::ListState;
using enum HoverTool;

// Tests rely on the order: position 0 is a.jpg and position 1 is b.jpg.
const QStringList kTwoFiles{QStringLiteral("/p/a.jpg"), QStringLiteral("/p/b.jpg")};

// After the name come the five conditions put on the model, then the three answers expected from
// it.
struct AvailabilityCase {
    const char* name;
    bool current;
    bool loadingShowing;
    ListState listState;
    bool cropping;
    MediaKind kind;
    bool canShowInfo;
    bool canSort;
    bool photoTools;
};

// Each case changes one condition of the first. The info panel needs a current file and no loading
// screen. Sorting needs a current file and a complete listing, but works behind the loading
// screen. The photo tools depend on neither: only a crop or a video takes them away, and an
// animated image keeps them.
TEST_F(ModelTest, CommandAvailabilityFollowsTheFileTheListingTheLoadingScreenAndTheCrop) {
    const AvailabilityCase cases[] = {
        {"photo shown, listing complete", true, false, ListState::complete, false, MediaKind::photo, true, true, true},
        {"loading screen up", true, true, ListState::complete, false, MediaKind::photo, false, true, true},
        {"list still arriving", true, false, ListState::nameOrdered, false, MediaKind::photo, true, false, true},
        {"preview only", true, false, ListState::previewOnly, false, MediaKind::photo, true, false, true},
        {"no current file", false, false, ListState::complete, false, MediaKind::photo, false, false, true},
        {"cropping", true, false, ListState::complete, true, MediaKind::photo, true, true, false},
        {"video", true, false, ListState::complete, false, MediaKind::video, true, true, false},
        {"animated image", true, false, ListState::complete, false, MediaKind::animated, true, true, true},
    };
    for (const AvailabilityCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = makeModel();
        // Without a current file the list is empty, and index 0 then points at nothing.
        Access::setListQuietly(*model, c.current ? kTwoFiles : QStringList{}, 0);
        Access::setListState(*model, c.listState);
        if (c.loadingShowing) Access::setLoading(*model, LoadingState::showing(0));
        if (c.cropping) Access::setCropSession(*model, new CropSession(QSizeF(10, 10)));
        Access::setCurrentMedia(*model, c.kind);
        EXPECT_EQ(model->canShowInfo(), c.canShowInfo);
        EXPECT_EQ(model->canSort(), c.canSort);
        EXPECT_EQ(model->photoToolsAvailable(), c.photoTools);
    }
}

// Two things are counted: writes to the store and changes of the model. Hiding a hidden panel may
// cause neither, while a real change has to reach both, whether it comes from the method or from
// the toolbar button.
TEST_F(ModelTest, TheInfoPanelToggleStoresEveryChangeButNeverHidesAHiddenPanel) {
    auto model = makeModel();
    int writes = 0;
    QObject context;
    // The callback refers to the local counter, which is declared before the context object and so
    // outlives it.
    preferences->onChange(prefs::infoPanelShown, &context, [&] { ++writes; });
    QSignalSpy changed(model.get(), &ViewerModel::infoShownChanged);

    model->toggleInfoPanel(false);
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(changed.count(), 0);

    model->toggleInfoPanel(true);
    EXPECT_TRUE(model->infoShown());
    EXPECT_TRUE(preferences->value(prefs::infoPanelShown));
    EXPECT_EQ(writes, 1);

    // The button works on a shown file.
    Access::setListQuietly(*model, kTwoFiles, 0);
    model->perform(tbInfo);
    EXPECT_FALSE(model->infoShown());
    EXPECT_FALSE(preferences->value(prefs::infoPanelShown));
    EXPECT_EQ(writes, 2);
}

// The first toggle gives off because the model starts from checker when nothing is stored. Only
// one model is toggled; the other has to follow on its own.
TEST_F(ModelTest, TheBackdropToggleAlternatesTheStoreAndEveryWindow) {
    auto model = makeModel();
    auto other = makeModel();
    const struct {
        TransparentBackdropMode mode;
        const char* stored;
    } expected[] = {{TransparentBackdropMode::off, "none"},
                    {TransparentBackdropMode::checker, "checker"},
                    {TransparentBackdropMode::off, "none"}};
    for (const auto& step : expected) {
        model->toggleTransparentBackdrop();
        EXPECT_EQ(model->transparentBackdrop(), step.mode);
        EXPECT_EQ(preferences->value(prefs::transparentBackdrop), QString::fromLatin1(step.stored));
        EXPECT_EQ(other->transparentBackdrop(), step.mode);
    }
    // The backdrop's keyboard stop is the same toggle.
    model->perform(tbBackground);
    // The loop made three toggles and ended on off, so a fourth brings checker back.
    EXPECT_EQ(model->transparentBackdrop(), TransparentBackdropMode::checker);
}

// A step multiplies or divides the current zoom by 1.25 and is then kept between 1 and 8. A step
// that meets a limit still makes a request of its own, with the limit as its target.
TEST_F(ModelTest, ZoomStepsGoByAQuarterWithinFitAndEightTimesEachAsANewAnimatedRequest) {
    auto model = makeModel();
    Access::setListQuietly(*model, kTwoFiles, 0);
    // Performs one step, checks that it made exactly one new request, whose id is the new count,
    // and returns the zoom asked for.
    const auto stepTo = [&](HoverTool tool) {
        const int before = model->zoomRequestCount();
        model->perform(tool);
        EXPECT_EQ(model->zoomRequestCount(), before + 1);
        const ZoomRequest request = *model->zoomRequest();
        EXPECT_EQ(request.id, model->zoomRequestCount());
        EXPECT_EQ(request.anchor, ZoomAnchor::centre);
        EXPECT_TRUE(request.animated);
        EXPECT_FALSE(request.actualSize);
        // The next step starts from the zoom set here: 1 gives 1.25, and that set back gives
        // 1.5625.
        model->setZoom(request.target);  // as the canvas does
        return request.target;
    };
    EXPECT_DOUBLE_EQ(stepTo(tbZoomIn), 1.25);
    EXPECT_DOUBLE_EQ(stepTo(tbZoomIn), 1.5625);
    // From 1.5625, seven steps reach about 7.45 and the eighth would pass 8, so the remaining ones
    // run at the limit and still have to be counted as requests.
    for (int i = 0; i < 20; ++i) stepTo(tbZoomIn);
    EXPECT_DOUBLE_EQ(model->zoom(), 8.0);
    model->setZoom(1.1);
    // 1.1 divided by 1.25 is 0.88, which is raised to 1; the next step would give 0.8 and is
    // raised again.
    EXPECT_DOUBLE_EQ(stepTo(tbZoomOut), 1.0);
    EXPECT_DOUBLE_EQ(stepTo(tbZoomOut), 1.0);

    // No step on a video or during a crop.
    for (const bool video : {true, false}) {
        SCOPED_TRACE(video ? "video" : "crop");
        // The video pass comes first and the kind is set back to photo at the end of it, so in the
        // second pass the crop alone has to block the steps.
        if (video) Access::setCurrentMedia(*model, MediaKind::video);
        else Access::setCropSession(*model, new CropSession(QSizeF(10, 10)));
        const int before = model->zoomRequestCount();
        model->perform(tbZoomIn);
        // The step is also asked for directly, since the refusal has to hold without going through
        // the toolbar action.
        model->zoomStep(-1);
        EXPECT_EQ(model->zoomRequestCount(), before);
        Access::setCurrentMedia(*model, MediaKind::photo);
    }
}

// The fields before the expected stops are the conditions. The list is compared whole, so the
// order of the stops counts as much as which ones are there.
struct StopsCase {
    const char* name;
    QStringList files;
    bool navigationReady = true;
    MediaKind kind = MediaKind::photo;
    bool failed = false;
    bool cropping = false;
    bool markup = false;
    ListState listState = ListState::complete;
    QList<HoverTool> expected;
};

// Toolbar stops come first and stay in every case. Previous and next need more than one file and
// ready navigation. The edit commands need a photo that has not failed, so an animated image has
// none. The sort button comes last and needs a complete listing. A crop or markup session leaves
// only the toolbar.
TEST_F(ModelTest, TheStopsFollowTheToolbarTheNavigationTheEditCommandsAndTheSortButton) {
    const QList<HoverTool> toolbar{tbZoomOut, tbZoomIn, tbSlideshow};
    const QList<HoverTool> edits{rotateLeft, rotateRight, flip, crop, markup};
    const StopsCase cases[] = {
        {"one file", {QStringLiteral("/p/a.jpg")}, true, MediaKind::photo, false, false, false, ListState::complete,
         toolbar + edits + QList{statusSort}},
        {"two files", kTwoFiles, true, MediaKind::photo, false, false, false, ListState::complete,
         toolbar + QList{previous, next} + edits + QList{statusSort}},
        {"navigation not ready", kTwoFiles, false, MediaKind::photo, false, false, false, ListState::complete,
         toolbar + edits + QList{statusSort}},
        {"listing incomplete", kTwoFiles, true, MediaKind::photo, false, false, false, ListState::nameOrdered,
         toolbar + QList{previous, next} + edits},
        {"video", kTwoFiles, true, MediaKind::video, false, false, false, ListState::complete,
         toolbar + QList{previous, next, statusSort}},
        {"animated image", kTwoFiles, true, MediaKind::animated, false, false, false, ListState::complete,
         toolbar + QList{previous, next, statusSort}},
        {"failed image", kTwoFiles, true, MediaKind::photo, true, false, false, ListState::complete,
         toolbar + QList{previous, next, statusSort}},
        {"cropping", kTwoFiles, true, MediaKind::photo, false, true, false, ListState::complete, toolbar},
        {"markup", kTwoFiles, true, MediaKind::photo, false, false, true, ListState::complete, toolbar},
    };
    for (const StopsCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = makeModel();
        // The opener does nothing, as no case opens the menu; the test only asks which stops
        // exist.
        model->setSortMenuOpener([] {});
        model->setToolbarStops(toolbar);
        Access::setListQuietly(*model, c.files, 0);
        Access::setListState(*model, c.listState);
        Access::setNavigationReady(*model, c.navigationReady);
        Access::setCurrentMedia(*model, c.kind);
        model->setImageFailedNow(c.failed);
        if (c.cropping) Access::setCropSession(*model, new CropSession(QSizeF(10, 10)));
        if (c.markup) Access::setMarkupSession(*model, new MarkupSession);
        EXPECT_EQ(model->focusStops(), c.expected);
    }
}

// Cropping and zooming are the model's own, so they are there without any setup. Copying is a
// service given from outside, and this test gives none.
TEST_F(ModelTest, StopsOfCommandsGivenFromOutsideWaitForThem) {
    auto model = makeModel();
    Access::setListQuietly(*model, kTwoFiles, 0);
    EXPECT_TRUE(model->hasToolCommand(crop));
    EXPECT_FALSE(model->hasToolCommand(tbCopy));
    EXPECT_TRUE(model->hasToolCommand(tbZoomIn));
}

// The model has no files here, so its stops come from the update bar alone. Skip and update take
// the focus away; opening the notes leaves it where it was.
TEST_F(ModelTest, UpdateBarStopsShowWithTheBarAndItsActionsClearTheFocus) {
    UpdateBarState bar;
    QStringList done;
    // The callback reads the local bar by reference, so the changes made to it below show at the
    // next question about the stops, without any notice to the model.
    services.updateBar = [&] { return bar; };
    services.openUpdateNotes = [&] { done.append(QStringLiteral("notes")); };
    services.skipUpdate = [&] {
        done.append(QStringLiteral("skip"));
        // Skipping empties the bar, which is why the stops are gone at the end of the test and why
        // skip is performed last.
        bar = {};
    };
    services.startUpdate = [&] { done.append(QStringLiteral("update")); };
    auto model = makeModel();

    EXPECT_TRUE(model->focusStops().isEmpty());
    bar.version = QStringLiteral("2.0");
    EXPECT_EQ(model->focusStops(), (QList<HoverTool>{updateBarSkip, updateBarUpdate}));
    // The notes link has a stop only when there is an address to open, and it comes before the two
    // buttons.
    bar.releaseNotesURL = QUrl(QStringLiteral("https://example.org/notes"));
    EXPECT_EQ(model->focusStops(), (QList<HoverTool>{updateBarNotesLink, updateBarSkip, updateBarUpdate}));

    model->setFocusedTool(updateBarNotesLink);
    model->perform(updateBarNotesLink);
    EXPECT_EQ(model->focusedTool(), updateBarNotesLink);
    model->setFocusedTool(updateBarUpdate);
    model->perform(updateBarUpdate);
    // The bar still has its version at this point, so the focus is cleared by the action itself
    // and not because the stop went away.
    EXPECT_EQ(model->focusedTool(), std::nullopt);
    model->setFocusedTool(updateBarSkip);
    model->perform(updateBarSkip);
    EXPECT_EQ(model->focusedTool(), std::nullopt);
    EXPECT_EQ(done, (QStringList{QStringLiteral("notes"), QStringLiteral("update"), QStringLiteral("skip")}));
    EXPECT_TRUE(model->focusStops().isEmpty());
}

// The commands only write their names into a list, so one comparison shows which ran, how often
// and in what order.
TEST_F(ModelTest, ToolActionsRunTheirCommandsAndNavigationWaitsForAnOpenRename) {
    QStringList ran;
    const auto record = [&](const char* name) {
        // The list is held by reference, while the name is a copied pointer to a string literal,
        // so the callback stays valid after the helper returns.
        return [&ran, name](ViewerModel&) { ran.append(QString::fromLatin1(name)); };
    };
    services.tools.copyPhoto = record("copy");
    services.tools.share = record("share");
    services.tools.showInFinder = record("finder");
    services.tools.moveCurrentToBin = record("bin");
    services.tools.currentFolderIsReadOnly = [](const ViewerModel&) { return false; };
    services.fileAvailability = [](const QString&) { return FileAvailability::available; };
    auto model = makeModel();
    // Had this call run its command, the list compared below would start with an extra entry.
    model->perform(tbFinder);  // nothing to reveal without a current file
    Access::setListQuietly(*model, kTwoFiles, 0);
    for (const HoverTool tool : {tbCopy, tbShare, tbFinder, tbTrash}) model->perform(tool);
    EXPECT_EQ(ran, (QStringList{QStringLiteral("copy"), QStringLiteral("share"), QStringLiteral("finder"),
                                QStringLiteral("bin")}));

    model->perform(tbSlideshow);
    EXPECT_TRUE(model->slideshow());
    model->perform(tbSlideshow);
    EXPECT_FALSE(model->slideshow());

    model->perform(next);
    // The move lands on b.jpg, the file whose rename is opened next.
    EXPECT_EQ(model->index(), 1);
    // The model refuses this draft, so the rename stays open and the move to the previous file
    // does not happen.
    Access::startRename(*model, kTwoFiles[1], QStringLiteral("re:named.jpg"));
    model->perform(previous);
    EXPECT_EQ(model->index(), 1) << "a name the model refuses holds the move";
    // The draft is now the name the file already has, which is no obstacle, so the same move goes
    // through.
    Access::setRenameDraft(*model, QStringLiteral("b.jpg"));
    model->perform(previous);
    EXPECT_EQ(model->index(), 0);
}

// A request made too early is dropped, not kept for later: after two refused ones, completing the
// listing and asking once more gives a count of 1.
TEST_F(ModelTest, FindAsksForTheSearchFieldOnlyOnceTheListingIsCompleteWithFiles) {
    auto model = makeModel();
    model->requestSearchFocus();
    EXPECT_EQ(model->searchFocusRequests(), 0);
    Access::setListQuietly(*model, kTwoFiles, 0);
    // The files are there, but the listing is not complete yet, so this request has to be refused
    // for that reason alone.
    Access::setListState(*model, ListState::nameOrdered);
    model->requestSearchFocus();
    EXPECT_EQ(model->searchFocusRequests(), 0);
    Access::setListState(*model, ListState::complete);
    model->requestSearchFocus();
    EXPECT_EQ(model->searchFocusRequests(), 1);
}

}  // namespace
}  // namespace glimra
