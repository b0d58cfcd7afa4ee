// The window's top bar: its width switch with hysteresis, which buttons exist
// and are enabled for the shown file, their help and rings, the More menu, the
// title, the Tab cycle through the stops and the search field, and the search
// field's keys and count.

#include <QAccessible>
#include <QMainWindow>
#include <QMenu>
#include <QTest>
#include <QToolBar>

#include "ui/viewer/file_name_label.h"
#include "ui/viewer/folder_search_field.h"
#include "ui/viewer/toolbar_button.h"
#include "ui/viewer/toolbar_focus.h"
#include "ui/viewer/viewer_toolbar.h"
#include "viewer_test_support.h"

namespace glimra {
namespace {

using enum HoverTool;
using test::ViewerTest;

// The names are chosen for the search tests: "a" occurs in all three, "ar" in harbour and garden,
// and "arb" in harbour alone. The first one is current unless a test says otherwise.
const QStringList kFiles{QStringLiteral("/p/beach.jpg"), QStringLiteral("/p/harbour.jpg"),
                         QStringLiteral("/p/garden.jpg")};

class ViewerToolbarTest : public ViewerTest {
protected:
    // The base class has already made a model from the services as they were. The commands are
    // replaced afterwards, so the model is made again to pick them up.
    void SetUp() override {
        ViewerTest::SetUp();
        for (ToolCommands::Command* command :
             {&services.tools.copyPhoto, &services.tools.share,
              &services.tools.showInFinder, &services.tools.moveCurrentToBin}) {
            *command = [this](ViewerModel&) { ++commandsRun; };
        }
        // Reads the flag each time it is asked, so a test can turn the folder read-only after the
        // model exists. The bar shows the change when it is next rebuilt.
        services.tools.currentFolderIsReadOnly = [this](const ViewerModel&) { return readOnly; };
        model = makeModel();
        for (const QString& file : kFiles) photos.add(file, {QSize(800, 600)});
    }

    ViewerToolbar& toolbar() { return *view->toolbar(); }
    ToolbarButton& button(HoverTool tool) { return *toolbar().button(tool); }
    // Present in the bar now (the bar itself is off screen in these tests).
    bool present(QWidget* widget) { return !widget->isHidden(); }
    // Runs the pending events, in which the bar catches up with the model. Call it after a change
    // and before looking at the buttons.
    void render() { QCoreApplication::processEvents(); }
    // Marks a disabled item with " (off)", so one list comparison covers the texts, their order
    // and which items can be used.
    QStringList menuItems() {
        QStringList items;
        for (QAction* action : toolbar().moreMenu()->actions()) {
            items.append(action->text() + (action->isEnabled() ? QString() : QStringLiteral(" (off)")));
        }
        return items;
    }

    // One counter for all four commands: it tells that a command ran, not which one.
    int commandsRun = 0;
    bool readOnly = false;
};

TEST_F(ViewerToolbarTest, TheBarCollapsesBelow909AndExpandsOnlyAt929) {
    list(kFiles);
    makeView();
    const struct {
        int width;
        bool collapsed;
    } steps[] = {{1100, false}, {910, false}, {905, true}, {920, true}, {928, true}, {929, false}};
    // The order of the widths matters, because the bar remembers its state. At 910 it is still
    // expanded and at 905 it collapses. At 920 and 928 it stays collapsed, although 910 was wide
    // enough a moment ago, and 929 opens it. The gap keeps the bar from flickering while a window
    // is dragged around one width.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.width);
        view->resize(step.width, kHeight);
        render();
        EXPECT_EQ(view->collapsedToolbar(), step.collapsed);
        // The More button stands in for the five file buttons, so it is present exactly when they
        // are not.
        EXPECT_EQ(present(toolbar().moreButton()), step.collapsed);
        for (const HoverTool tool : {tbCopy, tbShare, tbInfo, tbFinder, tbTrash}) {
            EXPECT_EQ(present(&button(tool)), !step.collapsed);
        }
        EXPECT_EQ(toolbar().searchField()->width(),
                  step.collapsed ? ViewerToolbar::kCollapsedSearchWidth : ViewerToolbar::kSearchWidth);
    }
}

TEST_F(ViewerToolbarTest, ButtonsFollowTheShownFile) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QList<HoverTool> shown;
        QList<HoverTool> enabled;
    };
    // The backdrop button is left out, as these photos have no transparency; it is checked
    // separately at the end of each case. The EXIF button is shown in every case but stands in no
    // enabled list.
    const QList<HoverTool> all{tbZoomOut, tbZoomIn, tbSlideshow, tbCopy, tbShare, tbInfo, tbFinder, tbTrash};
    const Case cases[] = {
        {"photo", [] {}, all, {tbZoomOut, tbZoomIn, tbSlideshow, tbCopy, tbShare, tbFinder, tbTrash}},
        {"video",
         [&] { ViewerModelTestAccess::setCurrentMedia(*model, MediaKind::video); },
         all,
         {tbSlideshow, tbCopy, tbShare, tbFinder, tbTrash}},
        {"read-only folder", [&] { readOnly = true; }, all, {tbZoomOut, tbZoomIn, tbSlideshow, tbCopy, tbShare, tbFinder}},
        {"listing incomplete",
         [&] { ViewerModelTestAccess::setListState(*model, ViewerModel::ListState::nameOrdered); },
         all,
         {tbZoomOut, tbZoomIn, tbSlideshow, tbCopy, tbShare, tbFinder}},
        {"search matches nothing", [&] { model->setSearchText(QStringLiteral("zebra")); }, all, {}},
        // A crop holds its photo: what would change or leave it rests; copying,
        // sharing and showing it in its folder do neither.
        {"cropping",
         [&] { ViewerModelTestAccess::setCropSession(*model, new CropSession(QSizeF(10, 10))); },
         all,
         {tbCopy, tbShare, tbFinder}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The flag belongs to the fixture and would carry over from the read-only case. The model
        // and the view are made anew for the same reason: each arrangement changes their state.
        readOnly = false;
        model = makeModel();
        list(kFiles);
        makeView();
        // The photo has to be on screen before the case is arranged, so that the buttons are
        // judged for a loaded file and not for one still on its way.
        ASSERT_TRUE(shows(kFiles[0]));
        c.arrange();
        render();
        for (const HoverTool tool : all) {
            SCOPED_TRACE(int(tool));
            EXPECT_EQ(present(&button(tool)), c.shown.contains(tool));
            EXPECT_EQ(button(tool).isEnabled(), c.enabled.contains(tool));
        }
        EXPECT_FALSE(present(&button(tbBackground))) << "no transparency";
        EXPECT_TRUE(present(toolbar().searchField()));
    }
}

TEST_F(ViewerToolbarTest, AFailedFileKeepsOnlyTheFileCommandsAndItsStops) {
    // Set before the view exists, so the first attempt to load the file already fails.
    photos.setFails(kFiles[0]);
    list(kFiles);
    makeView();
    ASSERT_TRUE(settle([&] { return view->showsLoadFailure(); }));
    render();
    for (const HoverTool tool : {tbZoomOut, tbZoomIn, tbBackground, tbCopy}) EXPECT_FALSE(present(&button(tool)));
    for (const HoverTool tool : {tbSlideshow, tbShare, tbInfo, tbFinder, tbTrash}) EXPECT_TRUE(present(&button(tool)));
    // The keyboard stops must match the buttons that are present, or Tab would land on a button
    // nobody can see.
    EXPECT_EQ(model->toolbarStops(), (QList<HoverTool>{tbSlideshow, tbShare, tbInfo, tbFinder, tbTrash}));
    // At 880 the bar is collapsed and the file commands are in the More menu, where Copy must be
    // missing too.
    view->resize(880, kHeight);
    render();
    EXPECT_FALSE(menuItems().join(u',').contains(QStringLiteral("Copy")));
}

TEST_F(ViewerToolbarTest, TheBackdropButtonShowsForTransparentPhotosWithItsModeInWordsAndLook) {
    // The third value makes the photo transparent, which is what brings the backdrop button into
    // the bar.
    photos.add(QStringLiteral("/p/clear.png"), {QSize(600, 600), Qt::red, true});
    list({QStringLiteral("/p/clear.png")});
    makeView();
    ASSERT_TRUE(shows(QStringLiteral("/p/clear.png")));
    render();
    ToolbarButton& backdrop = button(tbBackground);
    ASSERT_TRUE(present(&backdrop));
    // The extra stop comes between Zoom In and Start Slideshow, not at the end of the cycle.
    EXPECT_EQ(model->toolbarStops(),
              (QList<HoverTool>{tbZoomOut, tbZoomIn, tbBackground, tbSlideshow, tbCopy, tbShare, tbInfo, tbFinder,
                                tbTrash}));
    EXPECT_TRUE(backdrop.tinted());
    EXPECT_EQ(backdrop.accessibleValue(), QStringLiteral("On"));
    EXPECT_EQ(backdrop.title(), QStringLiteral("Transparent background: Checkerboard"));

    // One click goes from the checkerboard straight to no backdrop. The tint, the spoken value,
    // the title and the help must all follow it.
    backdrop.click();
    render();
    EXPECT_EQ(model->transparentBackdrop(), TransparentBackdropMode::off);
    EXPECT_FALSE(backdrop.tinted());
    EXPECT_EQ(backdrop.accessibleValue(), QStringLiteral("Off"));
    EXPECT_EQ(backdrop.toolTip(), QStringLiteral("Transparent background: None (B)"));
    EXPECT_EQ(backdrop.title(), QStringLiteral("Transparent background: None"));
    // Assistive programs read the value through this interface, so it is checked in addition to
    // the button's own accessor.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&backdrop);
    ASSERT_TRUE(accessible);
    EXPECT_EQ(accessible->text(QAccessible::Value), QStringLiteral("Off"));
}

TEST_F(ViewerToolbarTest, HelpTextsNameTheKeysTheLinuxWay) {
    list(kFiles);
    makeView();
    render();
    const struct {
        HoverTool tool;
        const char* title;
        const char* help;
    } expected[] = {
        {tbZoomOut, "Zoom Out", "Zoom Out (Ctrl+-)"},
        {tbZoomIn, "Zoom In", "Zoom In (Ctrl+=)"},
        {tbSlideshow, "Start Slideshow", "Start Slideshow (Ctrl+Shift+S)"},
        {tbCopy, "Copy", "Copy (Ctrl+C)"},
        {tbShare, "Share", "Share"},
        {tbInfo, "Show EXIF", "Show EXIF (Ctrl+I)"},
        {tbFinder, "Show in Folder", "Show in Folder (Ctrl+Alt+R)"},
        {tbTrash, "Move to Bin", "Move to Bin (Del)"},
    };
    // The help is the title followed by the key in brackets. Share has no key, so its two texts
    // are the same.
    for (const auto& e : expected) {
        EXPECT_EQ(button(e.tool).title(), QString::fromUtf8(e.title));
        EXPECT_EQ(button(e.tool).toolTip(), QString::fromUtf8(e.help));
    }
    readOnly = true;
    model->setFocusedTool(tbTrash);  // any change rebuilds the bar
    render();
    EXPECT_EQ(button(tbTrash).toolTip(),
              QStringLiteral("Move to Bin isn\u2019t available: this folder is read-only."));
    EXPECT_EQ(toolbar().searchField()->accessibleName(), QStringLiteral("Search this folder"));
    EXPECT_EQ(toolbar().searchField()->placeholderText(), QStringLiteral("Search this folder"));
}

TEST_F(ViewerToolbarTest, TheMoreMenuHoldsTheFileCommandsAndDrawsTheirRing) {
    // The folder is read-only and its listing is incomplete as well; either one is enough to
    // switch Move to Bin off.
    readOnly = true;
    list(kFiles);
    ViewerModelTestAccess::setListState(*model, ViewerModel::ListState::nameOrdered);
    makeView();
    view->resize(880, kHeight);
    render();
    ASSERT_TRUE(view->collapsedToolbar());
    EXPECT_EQ(toolbar().moreButton()->toolTip(), QStringLiteral("Share, Show in Folder, Move to Bin"));
    // The Bin item is off where the button is, and says why.
    EXPECT_EQ(menuItems(), (QStringList{QStringLiteral("Copy"), QStringLiteral("Share"),
                                        QStringLiteral("Show EXIF (off)"), QStringLiteral("Show in Folder"),
                                        QStringLiteral("Move to Bin (off)")}));
    // Positions follow the list just compared: 4 is Move to Bin, and 1, triggered below, is Share.
    EXPECT_EQ(toolbar().moreMenu()->actions().at(4)->toolTip(), moveToBinUnavailableMessage());
    toolbar().moreMenu()->actions().at(1)->trigger();
    EXPECT_EQ(commandsRun, 1);

    // Copy has no button in the collapsed bar, so the More button draws the focus ring for it.
    // Show EXIF, tried next, is focused in the view but puts no ring on the More button.
    model->setFocusedTool(tbCopy);
    render();
    EXPECT_TRUE(toolbar().moreButton()->isFocusedStop());
    EXPECT_FALSE(button(tbCopy).isFocusedStop());
    model->setFocusedTool(tbInfo);
    render();
    EXPECT_FALSE(toolbar().moreButton()->isFocusedStop());
    EXPECT_TRUE(view->isToolFocused(tbInfo));
    EXPECT_FALSE(present(&button(tbInfo))) << "so no button in the bar draws the ring";

    // Once the bar is expanded again, the ring belongs to the Copy button itself and the More
    // button must give it up.
    view->resize(1100, kHeight);
    model->setFocusedTool(tbCopy);
    render();
    EXPECT_TRUE(button(tbCopy).isFocusedStop());
    EXPECT_TRUE(button(tbCopy).selectedTrait());
    EXPECT_FALSE(toolbar().moreButton()->isFocusedStop());
}

TEST_F(ViewerToolbarTest, AnEmptyFolderShowsOnlyTheEmptyName) {
    // No files are listed first, so the model has no current file. Both the buttons and the
    // keyboard stops must be gone.
    makeView();
    render();
    for (const HoverTool tool : {tbZoomOut, tbZoomIn, tbBackground, tbSlideshow, tbCopy, tbShare, tbInfo, tbFinder,
                                 tbTrash}) {
        EXPECT_FALSE(present(&button(tool)));
    }
    EXPECT_FALSE(present(toolbar().moreButton()));
    EXPECT_FALSE(present(toolbar().searchField()));
    EXPECT_FALSE(present(toolbar().nameLabel()));
    EXPECT_TRUE(model->toolbarStops().isEmpty());
}

TEST_F(ViewerToolbarTest, TheTitleIsTheShortenedNameOrTheProgramsName) {
    // These are static calls that need no view or window.
    EXPECT_EQ(ViewerView::windowTitleFor(std::nullopt), QStringLiteral("Glimra"));
    EXPECT_EQ(ViewerView::windowTitleFor(QStringLiteral("/p/beach.jpg")), QStringLiteral("beach.jpg"));
    const QString title = ViewerView::windowTitleFor(QStringLiteral("/p/a very long holiday photo name.jpeg"));
    // A name that is too long is cut to exactly the permitted length, and the ending stays, so the
    // type of the file can still be read.
    EXPECT_EQ(title.size(), ViewerView::kTitleNameLength);
    EXPECT_TRUE(title.endsWith(QStringLiteral(".jpeg")));
}

// A window like the program's: the view in the middle, its bar on top.
class ToolbarFocusTest : public ViewerToolbarTest {
protected:
    // The main window deletes its central widget, but the fixture's unique_ptr owns the view too.
    // Taking the view out first prevents a second deletion when the base class resets it.
    void TearDown() override {
        if (window) {
            window->takeCentralWidget();
            window.reset();
        }
        ViewerToolbarTest::TearDown();
    }
    // Keyboard focus needs a real, active window, so the view and its bar are put into one. The
    // assertion inside leaves this helper alone; the calling test goes on.
    void makeWindow() {
        makeView();
        window = std::make_unique<QMainWindow>();
        auto* bar = window->addToolBar(QStringLiteral("top"));
        // Once a widget is in a QToolBar, its visibility is governed by the action that
        // addWidget() returns, so it is shown through that action.
        bar->addWidget(view->toolbar())->setVisible(true);
        window->setCentralWidget(view.get());
        window->resize(kWidth, kHeight);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        render();
    }
    // Calls the focus code directly instead of sending a key. The result tells whether it took the
    // Tab; false leaves the key to the platform.
    bool tab(bool backward = false) { return moveToolbarFocus(window.get(), backward, *model); }
    FolderSearchField* field() { return toolbar().searchField(); }

    std::unique_ptr<QMainWindow> window;
};

TEST_F(ToolbarFocusTest, TabWalksTheStopsThenTheSearchFieldAndWrapsAtBothEnds) {
    list(kFiles);
    makeWindow();
    ASSERT_TRUE(shows(kFiles[0]));
    render();
    const QList<HoverTool> stops = model->focusStops();
    ASSERT_EQ(stops.first(), tbZoomOut);
    ASSERT_EQ(stops.last(), statusSort);
    EXPECT_EQ(windowSearchFields(window.get()), (QList<QLineEdit*>{field()}));

    // Nothing is focused yet, so the first Tab enters the cycle at its first stop. The loop below
    // therefore begins at index 1.
    EXPECT_TRUE(tab());
    EXPECT_EQ(model->focusedTool(), tbZoomOut);
    for (int i = 1; i < stops.size(); ++i) {
        EXPECT_TRUE(tab());
        EXPECT_EQ(model->focusedTool(), stops[i]);
    }
    // After the last stop comes the search field. The model then has no focused tool, so the
    // keyboard is at a stop or in the field, not at both.
    EXPECT_TRUE(tab());
    EXPECT_EQ(model->focusedTool(), std::nullopt);
    EXPECT_TRUE(field()->hasFocus());
    EXPECT_TRUE(tab());
    EXPECT_EQ(model->focusedTool(), tbZoomOut);
    EXPECT_FALSE(field()->hasFocus()) << "no text field keeps the keyboard while a stop has it";
    EXPECT_TRUE(tab(true));
    EXPECT_TRUE(field()->hasFocus());
    EXPECT_TRUE(tab(true));
    EXPECT_EQ(model->focusedTool(), statusSort);

    // A focused tool whose button went away gives no position: Tab starts over.
    model->setFocusedTool(updateBarSkip);
    EXPECT_TRUE(tab());
    EXPECT_EQ(model->focusedTool(), tbZoomOut);
    model->setFocusedTool(updateBarSkip);
    EXPECT_TRUE(tab(true));
    EXPECT_TRUE(field()->hasFocus());
}

TEST_F(ToolbarFocusTest, AVideoSkipsTheZoomStopsAndADisabledFieldIsNoStop) {
    list(kFiles);
    makeWindow();
    ViewerModelTestAccess::setCurrentMedia(*model, MediaKind::video);
    render();
    EXPECT_EQ(model->toolbarStops(), (QList<HoverTool>{tbSlideshow, tbCopy, tbShare, tbInfo, tbFinder, tbTrash}));
    // An incomplete listing disables the search field, and a disabled field is not counted among
    // the window's search fields.
    ViewerModelTestAccess::setListState(*model, ViewerModel::ListState::nameOrdered);
    render();
    EXPECT_FALSE(field()->isEnabled());
    EXPECT_TRUE(windowSearchFields(window.get()).isEmpty());
}

TEST_F(ToolbarFocusTest, OnlyUpdateBarStopsWithoutAFieldLeaveTabToThePlatform) {
    UpdateBarState bar{QStringLiteral("2.0"), std::nullopt};
    services.updateBar = [&] { return bar; };
    services.skipUpdate = [] {};
    services.startUpdate = [] {};
    // Made again, because the update services were set after SetUp had built its model. No files
    // are listed yet, so the two update stops are the whole cycle.
    model = makeModel();
    makeWindow();
    EXPECT_EQ(model->focusStops(), (QList<HoverTool>{updateBarSkip, updateBarUpdate}));
    // With no toolbar stop and no search field the Tab is refused, and the focused tool stays
    // unset.
    EXPECT_FALSE(tab());
    EXPECT_EQ(model->focusedTool(), std::nullopt);

    // With files the field counts, and the first update-bar stop follows the toolbar's.
    list(kFiles);
    render();
    ASSERT_TRUE(present(field()));
    // Move to Bin is the last stop of the toolbar, so the next Tab shows where the update bar
    // joins the cycle.
    model->setFocusedTool(tbTrash);
    EXPECT_TRUE(tab());
    EXPECT_EQ(model->focusedTool(), updateBarSkip);
}

TEST_F(ToolbarFocusTest, TheSearchFieldsKeys) {
    list(kFiles);
    makeWindow();
    // The request goes through the model, and the field may take the keyboard later in the event
    // loop, hence the wait.
    model->requestSearchFocus();
    ASSERT_TRUE(settle([&] { return field()->hasFocus(); }));
    EXPECT_TRUE(model->searchFieldFocused());

    // The letters add up to one query: "a" finds three files, "ar" two and "arb" one, which also
    // brings the singular "1 result".
    QTest::keyClicks(field(), QStringLiteral("a"));
    EXPECT_EQ(model->files().size(), 3);
    EXPECT_EQ(field()->countText(), QStringLiteral("3 results"));
    QTest::keyClicks(field(), QStringLiteral("r"));
    EXPECT_EQ(field()->countText(), QStringLiteral("2 results"));
    QTest::keyClicks(field(), QStringLiteral("b"));
    EXPECT_EQ(field()->countText(), QStringLiteral("1 result"));
    EXPECT_EQ(field()->accessibleDescription(), QStringLiteral("1 result"));

    // Escape clears the query and stays; a second Escape leaves.
    QTest::keyClick(field(), Qt::Key_Escape);
    EXPECT_EQ(model->searchText(), QString());
    EXPECT_EQ(field()->text(), QString());
    EXPECT_EQ(model->files().size(), 3);
    EXPECT_TRUE(field()->hasFocus());
    QTest::keyClick(field(), Qt::Key_Escape);
    EXPECT_FALSE(field()->hasFocus());
    EXPECT_FALSE(model->searchFieldFocused());

    // Return and Down leave without touching the query.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Down}) {
        model->requestSearchFocus();
        ASSERT_TRUE(settle([&] { return field()->hasFocus(); }));
        // No file name contains "zz", so the count reads "No results", and it must still do so
        // after the field has lost the keyboard.
        QTest::keyClicks(field(), QStringLiteral("zz"));
        QTest::keyClick(field(), key);
        EXPECT_FALSE(field()->hasFocus());
        EXPECT_EQ(model->searchText(), QStringLiteral("zz"));
        EXPECT_EQ(field()->countText(), QStringLiteral("No results"));
        // Empties the query for the next key; otherwise the second round would type on and search
        // for "zzzz".
        field()->clear();
    }

    // A query set by the model shows without taking the keyboard.
    model->setSearchText(QStringLiteral("garden"));
    EXPECT_EQ(field()->text(), QStringLiteral("garden"));
    EXPECT_FALSE(field()->hasFocus());
}

// The field's own clear button: there only while it holds a query; a click
// empties the query and the keyboard goes back to the photo.
TEST_F(ToolbarFocusTest, TheClearButtonShowsWithAQueryAndEmptiesIt) {
    list(kFiles);
    makeWindow();
    QAction* clear = field()->clearAction();
    ASSERT_TRUE(clear);
    // With no query there is nothing to clear, so the action must be hidden before any typing.
    EXPECT_FALSE(clear->isVisible());
    EXPECT_EQ(clear->text(), QStringLiteral("Clear"));
    model->requestSearchFocus();
    ASSERT_TRUE(settle([&] { return field()->hasFocus(); }));
    QTest::keyClicks(field(), QStringLiteral("ar"));
    EXPECT_EQ(model->files().size(), 2);
    EXPECT_TRUE(clear->isVisible());

    // The action isn't a widget and can't be clicked. The line edit makes a small button for it,
    // found here among the action's associated objects as the widget that isn't the field itself.
    QWidget* button = nullptr;
    for (QObject* object : clear->associatedObjects())
        if (auto* widget = qobject_cast<QWidget*>(object); widget && widget != field()) button = widget;
    ASSERT_TRUE(button);
    ASSERT_TRUE(settle([&] { return button->isVisible(); }));
    // A real click on the button, not a trigger of the action, so the check of where the keyboard
    // goes afterwards covers what a user does.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(field()->text(), QString());
    EXPECT_EQ(model->searchText(), QString());
    EXPECT_EQ(model->files().size(), 3);
    EXPECT_FALSE(field()->hasFocus());
    EXPECT_FALSE(model->searchFieldFocused());
    EXPECT_FALSE(clear->isVisible());
}

TEST_F(ToolbarFocusTest, TabInTheFieldGoesToTheCropHandlesFirstWhileCropping) {
    QList<int> cropStops;
    list(kFiles);
    makeWindow();
    // The view's field is replaced by one that reaches crop stops.
    auto* field = new FolderSearchField(
        model.get(),
        [&](int index, QWidget*) {
            // Records the stop that was asked for and reports it as reached, so the field has no
            // reason to pass the Tab on to the toolbar stops.
            cropStops.append(index);
            return true;
        },
        toolbar().searchField()->parentWidget());
    field->show();
    field->setFocus();
    // The crop session is set while the field already has the keyboard, so the field must look for
    // it when Tab is pressed.
    ViewerModelTestAccess::setCropSession(*model, new CropSession(QSizeF(10, 10)));
    // Tab enters the crop stops at the first one and Shift+Tab at the last, so both directions
    // continue in order from the field.
    QTest::keyClick(field, Qt::Key_Tab);
    QTest::keyClick(field, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(cropStops, (QList<int>{FolderSearchField::kFirstCropStop, FolderSearchField::kLastCropStop}));
    EXPECT_EQ(model->focusedTool(), std::nullopt);
}

// Blanks don't make a query: five files with a query of spaces and a tab give no text at all,
// while " x" counts as a query. One match takes the singular and zero has its own wording.
TEST(ResultCountText, CountsOnlyARealQuery) {
    const struct {
        int count;
        const char* query;
        std::optional<QString> text;
    } cases[] = {
        {5, "", std::nullopt},
        {5, " \t ", std::nullopt},
        {0, "x", QStringLiteral("No results")},
        {1, " x", QStringLiteral("1 result")},
        {12, "x", QStringLiteral("12 results")},
    };
    for (const auto& c : cases) EXPECT_EQ(resultCountText(c.count, QString::fromLatin1(c.query)), c.text) << c.query;
}

}  // namespace
}  // namespace glimra
