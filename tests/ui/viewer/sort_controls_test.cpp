// The sort menu, the View menu's pickers and the button's spoken value.

#include <QAction>
#include <QApplication>
#include <QMenu>

#include "ui/viewer/sort_controls.h"
#include "support/menu_items.h"
#include "viewer_test_support.h"

namespace glimra {
namespace {

using Access = ViewerModelTestAccess;

// Exercises the sort menu, the same choices placed in another menu, and the pop-up opened from a
// button, all against a model listing three files. A choice changes either the key or the
// direction and takes the other half from the model when triggered. The menus reach the model in
// different ways: the sort menu is made for one model, while the pickers ask a callback for
// theirs.
const auto titles = test::menuTitles;
const auto checked = test::checkedTitles;
const auto item = test::menuItem;

class SortControlsTest : public test::ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        services.fileAvailability = [](const QString&) { return FileAvailability::available; };
        model = makeModel();
        // The list starts out of name order with b.jpg current, so a later sort visibly moves
        // files around the current one.
        Access::setListQuietly(*model, {"/photos/b.jpg", "/photos/a.jpg", "/photos/c.jpg"}, 0);
    }
    void TearDown() override {
        // The model goes before the base class tears down the fixture it was made from.
        model.reset();
        ModelTest::TearDown();
    }
    std::unique_ptr<ViewerModel> model;
};

TEST_F(SortControlsTest, TheMenuChecksTheOrderAndAppliesOneHalfOfIt) {
    model->setSortOrder({SortKey::dateModified, false});
    std::unique_ptr<QMenu> menu(makeSortMenu(*model));
    EXPECT_EQ(titles(*menu), (QStringList{"Name", "Date Modified", "Date Created", "Date Added", "Size", "Kind", "-",
                                          "Ascending", "Descending"}));
    EXPECT_EQ(checked(*menu), (QStringList{"Date Modified", "Descending"}));
    for (QAction* action : menu->actions()) {
        EXPECT_TRUE(action->isEnabled());
        EXPECT_TRUE(action->shortcut().isEmpty());
    }

    // The direction comes from the model at the moment of the choice, not the menu.
    model->setSortOrder({SortKey::dateModified, true});
    // The menu was built while the order was descending, but the model is ascending by now, so
    // choosing Name has to give name, ascending.
    item(*menu, "Name")->trigger();
    EXPECT_EQ(model->sortOrder(), (SortOrder{SortKey::name, true}));
    item(*menu, "Descending")->trigger();
    EXPECT_EQ(model->sortOrder(), (SortOrder{SortKey::name, false}));
    // Descending by name gives c, b, a: the first file changes, while b.jpg stays current although
    // it moves from index 0 to 1.
    EXPECT_EQ(model->files().first(), "/photos/c.jpg");
    EXPECT_EQ(model->currentURL(), "/photos/b.jpg");

    // A menu that outlives its model does nothing.
    model.reset();
    // Nothing is left to compare here; the step passes if the trigger does not touch the destroyed
    // model.
    item(*menu, "Size")->trigger();
}

TEST_F(SortControlsTest, SpokenValue) {
    EXPECT_EQ(sortHelpText({SortKey::size, true}), "Size, Ascending");
    EXPECT_EQ(sortHelpText({SortKey::dateAdded, false}), "Date Added, Descending");
}

TEST_F(SortControlsTest, ThePickersFollowTheModelTheMenuActsOn) {
    QMenu view;
    ViewerModel* target = model.get();
    // The callback reads target by reference, so assigning target later switches the model without
    // rebuilding the pickers.
    SortByPickers pickers(&view, [&] { return target; });
    // Nine entries: six keys, the separator and two directions.
    EXPECT_EQ(titles(view).size(), 9);
    EXPECT_EQ(checked(view), (QStringList{"Name", "Ascending"}));

    item(view, "Kind")->trigger();
    EXPECT_EQ(model->sortOrder(), (SortOrder{SortKey::kind, true}));
    item(view, "Descending")->trigger();
    EXPECT_EQ(model->sortOrder(), (SortOrder{SortKey::kind, false}));
    pickers.refresh();
    EXPECT_EQ(checked(view), (QStringList{"Kind", "Descending"}));

    // Another window's model, once the menu opens again.
    auto other = makeModel();
    target = other.get();
    // Emitting the signal stands in for opening the menu. The new model still has its initial
    // order, so the marks have to go from Kind, Descending back to Name, Ascending.
    emit view.aboutToShow();
    EXPECT_EQ(checked(view), (QStringList{"Name", "Ascending"}));
    target = nullptr;
    item(view, "Size")->trigger();  // no model: nothing
}

TEST_F(SortControlsTest, ThePopUpOpensFromTheButtonOnlyWhenSortingIsPossible) {
    QWidget window;
    window.resize(300, 200);
    auto* anchor = new QWidget(&window);
    anchor->setGeometry(40, 150, 24, 22);
    window.show();

    // No anchor, or one that is not on screen: nothing.
    showSortMenu(*model, nullptr);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    anchor->hide();
    showSortMenu(*model, anchor);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    anchor->show();

    // The anchor is visible again, so only the list state can keep the menu from opening now.
    Access::setListState(*model, ViewerModel::ListState::previewOnly);
    showSortMenu(*model, anchor);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    Access::setListState(*model, ViewerModel::ListState::complete);
    showSortMenu(*model, anchor);
    // The call returns with the menu still open, which is why it can be found as the active pop-up
    // and inspected here.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(checked(*menu), (QStringList{"Name", "Ascending"}));
    // Its top-left corner at the button's.
    EXPECT_EQ(menu->pos(), anchor->mapToGlobal(QPoint(0, 0)));
    // Closed explicitly so that it does not remain the active pop-up after this test.
    menu->close();
    QCoreApplication::processEvents();
}

}  // namespace
}  // namespace glimra
